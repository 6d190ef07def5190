/*
 * Builds the 40-column screen in layers: mode, palette, shaded pattern over all cells, then the
 * frame and boxes on top, and last the values inside them. fillPatternToRowEnd serves twice, for
 * the first background and later to wipe prompts by laying the pattern over them again. The order
 * matters, since a mode set resets the palette and the pattern would cover any text written
 * earlier.
 */
#include "game/screens/playing_screen.h"

#include "game/play/board_display.h"
#include "game/play/mouse.h"
#include "game/play/palette.h"
#include "game/rules/board.h"
#include "game/screens/best_list.h"

namespace game {
namespace {

using namespace console::literals;

constexpr int mouseProbeShown_ms = 500;

struct ScreenText {
  int column, row;
  std::string_view text;
};

constexpr std::string_view gridLine = " ╟─┼─┼─┼─┼─┼─╢ "_cp;

// Squares lie two cells apart, the first at column 15, row 6. C4 is therefore at column 15 + 2 * 2
// = 19, row 6 + 2 * 3 = 12. Code that draws pieces or maps the mouse depends on these positions.
constexpr ScreenText boardFrame[] = {
    {13, 4, "  A B C D E F  "_cp},  {13, 5, " ╔═╤═╤═╤═╤═╤═╗ "_cp},
    {13, 6, "1║ │ │ │ │ │ ║1"_cp},  {13, 7, gridLine},
    {13, 8, "2║ │ │ │ │ │ ║2"_cp},  {13, 9, gridLine},
    {13, 10, "3║ │ │ │ │ │ ║3"_cp}, {13, 11, gridLine},
    {13, 12, "4║ │ │ │ │ │ ║4"_cp}, {13, 13, gridLine},
    {13, 14, "5║ │ │ │ │ │ ║5"_cp}, {13, 15, gridLine},
    {13, 16, "6║ │ │ │ │ │ ║6"_cp}, {13, 17, " ╚═╧═╧═╧═╧═╧═╝ "_cp},
    {13, 18, "  A B C D E F  "_cp},
};

constexpr ScreenText boxes[] = {
    {7, 10, "╔══╗"_cp},      {7, 11, "║  ║"_cp},    {7, 12, "╚══╝"_cp},      {30, 10, "╔══╗"_cp},
    {30, 11, "║  ║"_cp},     {30, 12, "╚══╝"_cp},   {30, 4, "╔═BONUS═╗"_cp}, {30, 5, "║       ║"_cp},
    {30, 6, "╚═══════╝"_cp}, {3, 4, "╔═BEST═╗"_cp}, {3, 5, "║      ║"_cp},   {3, 6, "╚══════╝"_cp},
};

// The array's length is deduced, so a table can gain entries without a count to keep in step.
template <std::size_t N>
void writeTexts(console::Console& con, const ScreenText (&texts)[N]) {
  for (const ScreenText& t : texts) {
    console::gotoXY(con, t.column, t.row);
    console::write(con, t.text);
  }
}

[[noreturn]] void refuseDisplay(Game& g) {
  console::writeLine(g.con, "Achherrjeherrjemine!");
  console::writeLine(g.con);
  console::writeLine(g.con, "Ich kann Ihren Bildschirm nicht auf 40 Zeichen pro Zeile umschalten.");
  console::writeLine(g.con);
  console::writeLine(g.con, "Geben Sie dieses Spiel doch bitte an einen Anwender weiter, der eine");
  console::writeLine(g.con, "VGA-Karte in seinem PC hat...");
  console::writeLine(g.con);
  console::writeLine(g.con, "[Taste]");
  console::readKey(g.con);
  console::discardTypedAheadKeys(g.con);
  endRun();
}

void probeMouse(Game& g) {
  GameState& s = g.state;
  console::gotoXY(g.con, 2, 2);
  console::write(g.con, "Prüfe Maus ... "_cp);
  // Kept in the state, so the outcome outlasts the message, which is wiped after half a second.
  s.mousePresent = mouseReset(g);
  console::write(g.con, s.mousePresent ? "ok!" : "keine gefunden!");
  console::delay(g.con, mouseProbeShown_ms);
  console::gotoXY(g.con, 2, 2);
  fillPatternToRowEnd(g);
}

}  // namespace

console::Cell patternCell(const GameState& s) {
  // The background goes in the high four bits, the pattern colour in the low four: 3 and 10 give 3
  // * 16 + 10 = 58.
  return console::Cell{0xB0, static_cast<std::uint8_t>((s.colorBackground << 4) | s.colorPattern)};
}

void fillPatternToRowEnd(Game& g) {
  const console::WindowRect w = console::currentWindow(g.con);
  // The cursor is relative to the window while writeCell takes screen positions: with the window's
  // left edge at 3, cursor column 1 is screen column 3. The fill runs to the screen's last column,
  // even past a narrower window.
  const int column = w.left + console::whereX(g.con) - 1;
  const int row = w.top + console::whereY(g.con) - 1;
  for (int c = column; c <= console::screenColumns(g.con); ++c) console::writeCell(g.con, c, row, patternCell(g.state));
}

void setupPlayingScreen(Game& g) {
  GameState& s = g.state;
  console::setMode(g.con, console::mode40x25);
  // The mode is read back because that shows whether the switch took effect.
  if (console::readMode(g.con) != console::mode40x25) refuseDisplay(g);
  loadGamePalette(g);
  // Fills the last cell of the bottom row too, which ordinary output could not do without
  // scrolling.
  for (int row = 1; row <= console::screenRows(g.con); ++row) {
    console::gotoXY(g.con, 1, row);
    fillPatternToRowEnd(g);
  }
  console::textBackground(g.con, s.colorBackground);
  console::textColor(g.con, s.colorFrame);
  writeTexts(g.con, boardFrame);
  writeTexts(g.con, boxes);
  updateBonus(s);
  showBonus(g.con, s);
  console::textColor(g.con, s.colorGlow);
  console::gotoXY(g.con, 4, 5);
  // Six digits' width fills the inside of the BEST box exactly, columns 4 to 9.
  console::writeInt(g.con, readBestScore(g), 6);
  console::textColor(g.con, s.colorHighlight);
  // playRun calls this function once, ahead of its loop of games, so the scores are not cleared
  // here between games.
  s.score[gold] = 0;
  s.score[rubin] = 0;
  probeMouse(g);
}

void restoreStartScreen(Game& g) {
  mouseHideCursor(g);
  console::noSound(g.con);
  // A full mode set also brings back the adapter's own palette and colour table.
  console::setMode(g.con, g.state.savedVideoMode);
  // The start colours must be set before clrScr, which clears with the current attribute.
  console::textAttr(g.con, console::startAttribute(g.con));
  console::clrScr(g.con);
}

}  // namespace game
