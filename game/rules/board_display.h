// What changes on the playing screen during a game: cell numbers, piece totals, bonus, the score
// panel and the player panels. The static frame and boxes belong to the playing screen set-up.
#pragma once

namespace game {

// Screen place of board cell (col, row), 1-based column and row of the 40 x 25 screen.
constexpr int cellScreenColumn(int col) { return 2 * col + 13; }
constexpr int cellScreenRow(int row) { return 2 * row + 4; }

void showCellCount(int col, int row);  // in the colour the caller selected
void redrawBlock(int col, int row);    // the 3 x 3 block around the cell, kept inside the board
void showPieceTotals();
void showBonus();
void drawScorePanel();
void showScores();
void drawPlayerPanels();

}  // namespace game
