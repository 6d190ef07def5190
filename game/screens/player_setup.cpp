#include "game/screens/player_setup.h"

#include "console/console.h"
#include "game/rules/game_state.h"
#include "game/rules/sound_effects.h"
#include "game/screens/playing_screen.h"
#include "game/screens/yes_no_question.h"

namespace game {
namespace {

using namespace console::literals;

constexpr int promptColumn = 3, promptRow = 2, hintRow = 22;
constexpr int speakerTestPause_ms = 150;

bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

// Row 22 from column 3 to the end, in the plain background colour.
void clearHintRow() {
  console::gotoXY(promptColumn, hintRow);
  console::clrEol();
}

void showHint(std::uint8_t colour) {
  console::textColor(colour);
  console::gotoXY(promptColumn, hintRow);
  console::write("(Bei Leereingabe spielt Computer)");
}

// The line is edited inside a window of one row, so echo never leaves row 2; it takes no more than
// fits before the last column, where an echo would scroll the window. Enter scrolls the row away,
// which leaves it blank in the background colour.
std::string readName(std::string_view prompt) {
  const int right = console::screenColumns();
  console::window(promptColumn, promptRow, right, promptRow);
  console::gotoXY(1, 1);
  console::write(prompt);
  const int room = right - promptColumn - static_cast<int>(prompt.size());
  const std::string line = console::readLine(room);
  console::window(1, 1, console::screenColumns(), console::screenRows());
  return trimBlanks(std::string_view(line).substr(0, maxNameLength));
}

void playSpeakerTest() {
  for (int n = 12; n <= 100; ++n) toneStep(static_cast<std::uint16_t>(n));
  console::noSound();
  console::delay(speakerTestPause_ms);
  for (int n = 25; n <= 150; ++n) toneStep(static_cast<std::uint16_t>(n));
  for (int n = 150; n >= 25; --n) toneStep(static_cast<std::uint16_t>(n));
  console::noSound();
}

}  // namespace

std::string trimBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  return std::string(text.substr(0, last + 1).substr(text.find_first_not_of(' ')));
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (isLowerLetter(c)) c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

void setupPlayers() {
  GameState& s = gameState;

  showHint(s.colorGold);
  s.playerName[gold] = readName("Name Spieler Gold: ");
  if (upperCase(s.playerName[gold]) == "ICH") s.playerName[gold] = "Tobrik";  // Gold's name only
  s.isComputer[gold] = s.playerName[gold].empty();
  if (s.isComputer[gold]) s.playerName[gold] = "Gold";

  showHint(s.colorRubin);
  s.playerName[rubin] = readName("Name Spieler Rubin: ");
  s.isComputer[rubin] = s.playerName[rubin].empty();
  if (s.isComputer[rubin]) s.playerName[rubin] = "Rubin";

  for (std::uint8_t player : {gold, rubin}) {
    char& first = s.playerName[player][0];
    if (isLowerLetter(first)) first = static_cast<char>(first - 'a' + 'A');
  }

  console::gotoXY(promptColumn, promptRow);
  fillPatternToRowEnd();
  clearHintRow();

  console::textColor(s.colorHighlight);
  console::gotoXY(promptColumn, hintRow);
  s.soundEffects = askYesNo("Wollen Sie Sound-Effekte");
  if (s.soundEffects) playSpeakerTest();
  clearHintRow();
}

}  // namespace game
