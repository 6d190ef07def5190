// One whole game, turn by turn, and the move input of each turn: from the computer, from the
// keyboard as letter and digit, or from a mouse click on the board.
#pragma once
#include "game/rules/computer_player.h"

namespace game {

// Plays until a game is won; the winner is then in gameState.currentPlayer.
void playGame();

// Returns a playable cell that isLegalMove accepts, and sets thinkSeconds. Escape ends the program.
BoardCell readMove();

// The cell a click at driver coordinates (x, y) selects, with 0 in col or row when the pointer is
// off the 6 x 6 cells. Each cell answers to its own text column and the separator right of it,
// and to its own text row and the separator line above it.
BoardCell cellAtMouse(int x, int y);

// Text column of a player's panel: 3 for Gold, 23 for Rubin.
constexpr int panelColumn(int player) { return 20 * (player - 1) + 3; }
constexpr int panelNameRow = 22, panelMoveRow = 24;

}  // namespace game
