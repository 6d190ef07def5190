#include "game/screens/yes_no_question.h"

#include <cstdint>

#include "game/play/mouse.h"
#include "game/play/palette.h"
#include "support/ascii.h"

namespace game {
namespace {

constexpr std::uint8_t noAnswer = 0;
constexpr int heldButtonPoll_ms = 10;

// A click counts when it is released: the button seen last decides, the left one when both are
// held. One read per poll, so a short click that shows to a single read is not lost.
std::uint8_t answerFromMouse(Game& g, std::uint8_t answer) {
  for (;;) {
    const int buttons = mouseRead(g).buttons;
    if ((buttons & (leftButton | rightButton)) == 0) return answer;
    answer = (buttons & leftButton) ? 'J' : 'N';
    // Waiting for the release neither counts nor drifts; a short pause keeps it from spinning.
    console::delay(g.con, heldButtonPoll_ms);
  }
}

bool isAnswer(std::uint8_t answer) { return answer == console::keyEscape || answer == 'J' || answer == 'N'; }

}  // namespace

bool askYesNo(Game& g, std::string_view question) {
  console::write(g.con, question);
  console::write(g.con, " (J/N)? ");
  std::uint8_t answer = noAnswer;
  int passes = 0;
  do {
    ++passes;
    console::delay(g.con, 1);
    driftPaletteEntry(g, g.state.colorGlow);
    if (g.state.mousePresent) answer = answerFromMouse(g, answer);
    // Code by code: the second code of an extended key answers like the key of that code.
    if (console::keyPressed(g.con)) answer = support::asciiUpper(console::readKey(g.con));
  } while (!isAnswer(answer) && passes < yesNoTimeoutPasses);
  if (passes >= yesNoTimeoutPasses) answer = 'J';
  if (answer == console::keyEscape) endRun();
  console::write(g.con, answer == 'J' ? "Ja" : "Nein");
  return answer == 'J';
}

}  // namespace game
