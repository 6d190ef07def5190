// What changes on the playing screen during a game: cell numbers, piece totals, bonus, the score
// panel and the player panels. The static frame and boxes belong to the playing screen set-up.
// Each shows the record it is given, in that record's colours.
#pragma once
#include "console/console.h"
#include "game/rules/game_state.h"

namespace game {

void showCellCount(console::Console& con, const GameState& s, int col, int row);  // in the colour the caller selected
void redrawBlock(console::Console& con, const GameState& s, int col,
                 int row);  // the 3 x 3 block around the cell, kept inside the board
void showPieceTotal(console::Console& con, const GameState& s, std::uint8_t player, std::uint8_t colour);
void showPieceTotals(console::Console& con, const GameState& s);
void showBonus(console::Console& con, const GameState& s);
void drawScorePanel(console::Console& con, const GameState& s);
void showScores(console::Console& con, const GameState& s);
void drawPlayerPanels(console::Console& con, const GameState& s);

}  // namespace game
