/*
 * Draws the changing parts of the playing screen by placing the cursor, choosing a colour and
 * writing text or numbers at the positions from screen_layout.h. Counts, totals, scores and
 * colours come from the GameState passed in, which is left unchanged. The text colour stays as the
 * last write set it, so the order of colour changes and writes matters.
 */
#include "game/play/board_display.h"

#include <algorithm>

#include "game/play/screen_layout.h"

namespace game {
namespace {

using namespace console::literals;

// The middle line has no divider because showScores writes it: a Gold score of up to six digits
// fills columns 14 to 19, which puts the divider in column 20, under the one in the top line.
constexpr std::string_view scorePanelLines[3] = {
    "╔══════╤══════╗"_cp,
    "║             ║"_cp,
    "╚══════╧══════╝"_cp,
};

constexpr std::string_view panelTopLine = "╔══════════════════╗╔══════════════════╗"_cp;
constexpr std::string_view panelTextLine = "║                  ║║                  ║"_cp;
constexpr std::string_view panelDividerLine = "╟──────────────────╢╟──────────────────╢"_cp;
constexpr std::string_view panelBottomLine = "╚══════════════════╝╚══════════════════╝"_cp;

void writeAt(console::Console& con, int column, int row, std::string_view text) {
  console::gotoXY(con, column, row);
  console::write(con, text);
}

}  // namespace

void showCellCount(console::Console& con, const GameState& s, int col, int row) {
  console::gotoXY(con, cellScreenColumn(col), cellScreenRow(row));
  console::writeInt(con, s.pieceCount[col][row]);
}

void redrawBlock(console::Console& con, const GameState& s, int col, int row) {
  // Holding the centre to 2..5 keeps the block within cells 1..6: column 1 gives centre 2 and
  // draws columns 1 to 3, column 6 gives centre 5 and draws 4 to 6.
  const int centreCol = std::clamp(col, 2, 5), centreRow = std::clamp(row, 2, 5);
  for (int c = centreCol - 1; c <= centreCol + 1; ++c)
    for (int r = centreRow - 1; r <= centreRow + 1; ++r) {
      console::gotoXY(con, cellScreenColumn(c), cellScreenRow(r));
      // An empty cell takes Rubin's colour too; a blank shows only the background.
      console::textColor(con, s.cellOwner[c][r] == gold ? s.colorGold : s.colorRubin);
      if (s.pieceCount[c][r] != 0)
        console::writeInt(con, s.pieceCount[c][r]);
      else
        console::writeChar(con, ' ');
    }
}

void showPieceTotal(console::Console& con, const GameState& s, std::uint8_t player, std::uint8_t colour) {
  console::textColor(con, colour);
  console::gotoXY(con, pieceTotalColumn(player), pieceTotalRow);
  // The fixed width pads a total that has shrunk, so a 9 written over a 12 leaves no old digit.
  console::writeInt(con, s.pieceTotal[player], pieceTotalWidth);
}

void showPieceTotals(console::Console& con, const GameState& s) {
  console::gotoXY(con, pieceTotalColumn(gold), pieceTotalRow);
  console::textColor(con, s.colorGold);
  console::writeInt(con, s.pieceTotal[gold], pieceTotalWidth);
  console::gotoXY(con, pieceTotalColumn(rubin), pieceTotalRow);
  console::textColor(con, s.colorRubin);
  console::writeInt(con, s.pieceTotal[rubin], pieceTotalWidth);
}

void showBonus(console::Console& con, const GameState& s) {
  console::textColor(con, playerColor(s, s.currentPlayer));
  console::gotoXY(con, bonusColumn, bonusRow);
  console::writeInt(con, s.bonus, bonusWidth);
}

void drawScorePanel(console::Console& con, const GameState& s) {
  console::textColor(con, s.colorFrame);
  for (int line = 0; line < 3; ++line) writeAt(con, scorePanelColumn, scorePanelRow + line, scorePanelLines[line]);
  // Must follow the frame, whose blank middle line would wipe the scores.
  showScores(con, s);
}

// Rubin's score is written plainly after the divider, so long scores push to the right.
void showScores(console::Console& con, const GameState& s) {
  console::textColor(con, s.colorGold);
  console::gotoXY(con, scoreColumn, scoreRow);
  console::writeInt(con, s.score[gold], goldScoreWidth);
  console::textColor(con, s.colorFrame);
  console::write(con, "│"_cp);
  console::textColor(con, s.colorRubin);
  console::writeInt(con, s.score[rubin]);
}

// Row 25 is never written directly, since a character in its last column would scroll the
// screen: the bottom line goes to row 24 and an inserted row pushes it down.
void drawPlayerPanels(console::Console& con, const GameState& s) {
  constexpr int top = panelNameRow - 1, divider = panelNameRow + 1, bottom = panelMoveRow;
  console::textColor(con, s.colorFrame);
  writeAt(con, 1, top, panelTopLine);
  writeAt(con, 1, bottom, panelBottomLine);
  writeAt(con, 1, panelNameRow, panelTextLine);
  // Writing the bottom line moved the cursor, and insLine acts on the cursor's row. Back on row
  // 24, it pushes the bottom line to row 25 and leaves row 24 empty for the text line; the divider
  // then goes to row 23.
  console::gotoXY(con, 1, bottom);
  console::insLine(con);
  writeAt(con, 1, bottom, panelTextLine);
  writeAt(con, 1, divider, panelDividerLine);
}

}  // namespace game
