/*
 * Writes the changing numbers and the panels of the playing screen from the global gameState to
 * the console. Each public routine places the cursor itself and selects its colours, except
 * showCellCount, which keeps the colour already set. The game record is only read, so counts,
 * totals and bonus must be up to date before a call.
 */
#include "game/rules/board_display.h"

#include <algorithm>

#include "console/console.h"
#include "game/rules/game_state.h"

namespace game {
namespace {

using namespace console::literals;

constexpr int pieceTotalRow = 11, goldTotalColumn = 8, rubinTotalColumn = 31;
constexpr int bonusColumn = 31, bonusRow = 5, bonusWidth = 7;
constexpr int scorePanelColumn = 13, scoreColumn = 14, scoreRow = 2, goldScoreWidth = 6;

constexpr std::string_view scorePanelLines[3] = {
    "╔══════╤══════╗"_cp,
    "║             ║"_cp,
    "╚══════╧══════╝"_cp,
};

// Each box is 20 characters wide, so the pair fills a 40-column row exactly.
constexpr std::string_view panelTopLine = "╔══════════════════╗╔══════════════════╗"_cp;
constexpr std::string_view panelTextLine = "║                  ║║                  ║"_cp;
constexpr std::string_view panelDividerLine = "╟──────────────────╢╟──────────────────╢"_cp;
constexpr std::string_view panelBottomLine = "╚══════════════════╝╚══════════════════╝"_cp;

void writeAt(int column, int row, std::string_view text) {
  console::gotoXY(column, row);
  console::write(text);
}

}  // namespace

void showCellCount(int col, int row) {
  console::gotoXY(cellScreenColumn(col), cellScreenRow(row));
  console::writeInt(gameState.pieceCount[col][row]);
}

void redrawBlock(int col, int row) {
  // The centre moves inward so that all nine cells are playable and the cell's neighbours stay
  // covered: cell (1, 6) gives centre (2, 5), hence columns 1 to 3 and rows 4 to 6.
  const int centreCol = std::clamp(col, 2, 5), centreRow = std::clamp(row, 2, 5);
  for (int c = centreCol - 1; c <= centreCol + 1; ++c)
    for (int r = centreRow - 1; r <= centreRow + 1; ++r) {
      console::gotoXY(cellScreenColumn(c), cellScreenRow(r));
      // An empty cell takes Rubin's colour too; a blank shows only the background.
      console::textColor(gameState.cellOwner[c][r] == gold ? gameState.colorGold : gameState.colorRubin);
      // The blank wipes the old digit of a cell that has burst empty.
      if (gameState.pieceCount[c][r] != 0)
        console::writeInt(gameState.pieceCount[c][r]);
      else
        console::writeChar(' ');
    }
}

void showPieceTotals() {
  console::gotoXY(goldTotalColumn, pieceTotalRow);
  console::textColor(gameState.colorGold);
  console::writeInt(gameState.pieceTotal[gold], 2);
  console::gotoXY(rubinTotalColumn, pieceTotalRow);
  console::textColor(gameState.colorRubin);
  console::writeInt(gameState.pieceTotal[rubin], 2);
}

// Uses the mover's colour, so it has to run before the turn passes on.
void showBonus() {
  console::textColor(playerColor(gameState.currentPlayer));
  console::gotoXY(bonusColumn, bonusRow);
  console::writeInt(gameState.bonus, bonusWidth);
}

void drawScorePanel() {
  console::textColor(gameState.colorFrame);
  for (int line = 0; line < 3; ++line) writeAt(scorePanelColumn, 1 + line, scorePanelLines[line]);
  showScores();
}

// Rubin's score is written plainly after the divider, so long scores push to the right.
void showScores() {
  console::textColor(gameState.colorGold);
  console::gotoXY(scoreColumn, scoreRow);
  // Six characters from column 14 put the divider in column 20, right under the ╤ of the top line.
  console::writeInt(gameState.score[gold], goldScoreWidth);
  console::textColor(gameState.colorFrame);
  console::write("│"_cp);
  console::textColor(gameState.colorRubin);
  console::writeInt(gameState.score[rubin]);
}

// Row 25 is never written directly, since a character in its last column would scroll the
// screen: the bottom line goes to row 24 and an inserted row pushes it down.
void drawPlayerPanels() {
  console::textColor(gameState.colorFrame);
  writeAt(1, 21, panelTopLine);
  writeAt(1, 24, panelBottomLine);
  writeAt(1, 22, panelTextLine);
  console::gotoXY(1, 24);
  // Must come after the bottom line is in row 24 and before the text line goes there; rows 21 to
  // 23 lie above the cursor and stay put.
  console::insLine();
  writeAt(1, 24, panelTextLine);
  writeAt(1, 23, panelDividerLine);
}

}  // namespace game
