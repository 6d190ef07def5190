#include "game/screens/yes_no_question.h"

#include <cstdint>

#include "console/console.h"
#include "game/rules/game_services.h"
#include "game/rules/game_state.h"
#include "game/rules/mouse.h"

namespace game {
namespace {

constexpr std::uint8_t noAnswer = 0;
constexpr int heldButtonPoll_ms = 10;

std::uint8_t upperCase(std::uint8_t key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// A click counts when it is released: the button seen last decides, the left one when both are
// held. One read per poll, so a short click that shows to a single read is not lost.
std::uint8_t answerFromMouse(std::uint8_t answer) {
  for (;;) {
    const int buttons = mouseRead().buttons;
    if ((buttons & 3) == 0) return answer;
    answer = (buttons & 1) ? 'J' : 'N';
    // Waiting for the release neither counts nor drifts; a short pause keeps it from spinning.
    console::delay(heldButtonPoll_ms);
  }
}

bool isAnswer(std::uint8_t answer) { return answer == console::keyEscape || answer == 'J' || answer == 'N'; }

}  // namespace

bool askYesNo(std::string_view question) {
  console::write(question);
  console::write(" (J/N)? ");
  std::uint8_t answer = noAnswer;
  int passes = 0;
  do {
    ++passes;
    console::delay(1);
    driftPaletteEntry(gameState.colorGlow);
    if (gameState.mousePresent) answer = answerFromMouse(answer);
    // Code by code: the second code of an extended key answers like the key of that code.
    if (console::keyPressed()) answer = upperCase(console::readKey());
  } while (!isAnswer(answer) && passes < yesNoTimeoutPasses);
  if (passes >= yesNoTimeoutPasses) answer = 'J';
  if (answer == console::keyEscape) restoreAndExit();
  console::write(answer == 'J' ? "Ja" : "Nein");
  return answer == 'J';
}

}  // namespace game
