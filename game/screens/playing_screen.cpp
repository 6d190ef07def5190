#include "game/screens/playing_screen.h"

#include "game/rules/board.h"
#include "game/rules/game_services.h"
#include "game/rules/game_state.h"
#include "game/rules/keyboard.h"
#include "game/rules/mouse.h"
#include "game/screens/best_list.h"
#include "game/screens/palette.h"

namespace game {
namespace {

using namespace console::literals;

constexpr int mouseProbeShown_ms = 500;

struct ScreenText {
  int column, row;
  std::string_view text;
};

constexpr std::string_view gridLine = " ╟─┼─┼─┼─┼─┼─╢ "_cp;

constexpr ScreenText boardFrame[] = {
    {13, 4, "  A B C D E F  "_cp},  {13, 5, " ╔═╤═╤═╤═╤═╤═╗ "_cp}, {13, 6, "1║ │ │ │ │ │ ║1"_cp},
    {13, 7, gridLine},              {13, 8, "2║ │ │ │ │ │ ║2"_cp},  {13, 9, gridLine},
    {13, 10, "3║ │ │ │ │ │ ║3"_cp}, {13, 11, gridLine},             {13, 12, "4║ │ │ │ │ │ ║4"_cp},
    {13, 13, gridLine},             {13, 14, "5║ │ │ │ │ │ ║5"_cp}, {13, 15, gridLine},
    {13, 16, "6║ │ │ │ │ │ ║6"_cp}, {13, 17, " ╚═╧═╧═╧═╧═╧═╝ "_cp}, {13, 18, "  A B C D E F  "_cp},
};

constexpr ScreenText boxes[] = {
    {7, 10, "╔══╗"_cp},       {7, 11, "║  ║"_cp},       {7, 12, "╚══╝"_cp},
    {30, 10, "╔══╗"_cp},      {30, 11, "║  ║"_cp},      {30, 12, "╚══╝"_cp},
    {30, 4, "╔═BONUS═╗"_cp}, {30, 5, "║       ║"_cp}, {30, 6, "╚═══════╝"_cp},
    {3, 4, "╔═BEST═╗"_cp},   {3, 5, "║      ║"_cp},  {3, 6, "╚══════╝"_cp},
};

template <std::size_t N>
void writeTexts(const ScreenText (&texts)[N]) {
  for (const ScreenText& t : texts) {
    console::gotoXY(t.column, t.row);
    console::write(t.text);
  }
}

[[noreturn]] void refuseDisplay() {
  console::writeLine("Achherrjeherrjemine!");
  console::writeLine();
  console::writeLine("Ich kann Ihren Bildschirm nicht auf 40 Zeichen pro Zeile umschalten.");
  console::writeLine();
  console::writeLine("Geben Sie dieses Spiel doch bitte an einen Anwender weiter, der eine");
  console::writeLine("VGA-Karte in seinem PC hat...");
  console::writeLine();
  console::writeLine("[Taste]");
  console::readKey();
  discardWaitingKeys();
  restoreAndExit();
}

void probeMouse() {
  GameState& s = gameState;
  console::gotoXY(2, 2);
  console::write("Prüfe Maus ... "_cp);
  s.mousePresent = mouseReset();
  console::write(s.mousePresent ? "ok!" : "keine gefunden!");
  console::delay(mouseProbeShown_ms);
  console::gotoXY(2, 2);
  fillPatternToRowEnd();
}

}  // namespace

console::Cell patternCell() {
  const GameState& s = gameState;
  return console::Cell{0xB0, static_cast<std::uint8_t>((s.colorBackground << 4) | s.colorPattern)};
}

void fillPatternToRowEnd() {
  const console::WindowRect w = console::currentWindow();
  const int column = w.left + console::whereX() - 1;
  const int row = w.top + console::whereY() - 1;
  for (int c = column; c <= console::screenColumns(); ++c) console::writeCell(c, row, patternCell());
}

void setupPlayingScreen() {
  GameState& s = gameState;
  console::setMode(console::mode40x25);
  if (console::readMode() != console::mode40x25) refuseDisplay();
  loadGamePalette();
  for (int row = 1; row <= console::screenRows(); ++row) {
    console::gotoXY(1, row);
    fillPatternToRowEnd();
  }
  console::textBackground(s.colorBackground);
  console::textColor(s.colorFrame);
  writeTexts(boardFrame);
  writeTexts(boxes);
  updateBonus();
  console::textColor(s.colorGlow);
  console::gotoXY(4, 5);
  console::writeInt(readBestScore(), 6);
  console::textColor(s.colorHighlight);
  s.score[gold] = 0;
  s.score[rubin] = 0;
  probeMouse();
}

}  // namespace game
