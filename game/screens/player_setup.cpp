#include "game/screens/player_setup.h"

#include "game/play/sound_effects.h"
#include "game/screens/playing_screen.h"
#include "game/screens/yes_no_question.h"
#include "support/ascii.h"

namespace game {
namespace {

using namespace console::literals;

constexpr int promptColumn = 3, promptRow = 2, hintRow = 22;
constexpr int speakerTestPause_ms = 150;

// Row 22 from column 3 to the end, in the plain background colour.
void clearHintRow(console::Console& con) {
  console::gotoXY(con, promptColumn, hintRow);
  console::clrEol(con);
}

void showHint(console::Console& con, std::uint8_t colour) {
  console::textColor(con, colour);
  console::gotoXY(con, promptColumn, hintRow);
  console::write(con, "(Bei Leereingabe spielt Computer)");
}

// The line is edited inside a window of one row, so echo never leaves row 2; it takes no more than
// fits before the last column, where an echo would scroll the window. Enter scrolls the row away,
// which leaves it blank in the background colour.
std::string readName(console::Console& con, std::string_view prompt) {
  const int right = console::screenColumns(con);
  console::window(con, promptColumn, promptRow, right, promptRow);
  console::gotoXY(con, 1, 1);
  console::write(con, prompt);
  const int room = right - promptColumn - static_cast<int>(prompt.size());
  const std::string line = console::readLine(con, room);
  console::window(con, 1, 1, console::screenColumns(con), console::screenRows(con));
  return trimBlanks(std::string_view(line).substr(0, maxNameLength));
}

void playSpeakerTest(console::Console& con) {
  for (int n = 12; n <= 100; ++n) toneStep(con, static_cast<std::uint16_t>(n));
  console::noSound(con);
  console::delay(con, speakerTestPause_ms);
  for (int n = 25; n <= 150; ++n) toneStep(con, static_cast<std::uint16_t>(n));
  for (int n = 150; n >= 25; --n) toneStep(con, static_cast<std::uint16_t>(n));
  console::noSound(con);
}

}  // namespace

std::string trimBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  return std::string(text.substr(0, last + 1).substr(text.find_first_not_of(' ')));
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = support::asciiUpper(c);
  return upper;
}

void setupPlayers(Game& g) {
  GameState& s = g.state;

  showHint(g.con, s.colorGold);
  s.playerName[gold] = readName(g.con, "Name Spieler Gold: ");
  if (upperCase(s.playerName[gold]) == "ICH") s.playerName[gold] = "Tobrik";  // Gold's name only
  s.isComputer[gold] = s.playerName[gold].empty();
  if (s.isComputer[gold]) s.playerName[gold] = "Gold";

  showHint(g.con, s.colorRubin);
  s.playerName[rubin] = readName(g.con, "Name Spieler Rubin: ");
  s.isComputer[rubin] = s.playerName[rubin].empty();
  if (s.isComputer[rubin]) s.playerName[rubin] = "Rubin";

  for (std::uint8_t player : {gold, rubin}) {
    char& first = s.playerName[player][0];
    first = support::asciiUpper(first);
  }

  console::gotoXY(g.con, promptColumn, promptRow);
  fillPatternToRowEnd(g);
  clearHintRow(g.con);

  console::textColor(g.con, s.colorHighlight);
  console::gotoXY(g.con, promptColumn, hintRow);
  s.soundEffects = askYesNo(g, "Wollen Sie Sound-Effekte");
  if (s.soundEffects) playSpeakerTest(g.con);
  clearHintRow(g.con);
}

}  // namespace game
