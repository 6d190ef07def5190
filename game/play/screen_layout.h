// Where things stand on the 40 x 25 playing screen, in 1-based text columns and rows.
#pragma once
#include <cstdint>

#include "game/rules/game_state.h"

namespace game {

// Board cell (col, row): every other text column and row, with grid lines between them.
constexpr int cellScreenColumn(int col) { return 2 * col + 13; }
constexpr int cellScreenRow(int row) { return 2 * row + 4; }

// The piece-total boxes, one each side of the board.
constexpr int pieceTotalRow = 11, pieceTotalWidth = 2;
constexpr int pieceTotalColumn(std::uint8_t player) { return player == gold ? 8 : 31; }

constexpr int bonusColumn = 31, bonusRow = 5, bonusWidth = 7;

// The score panel above the board: Gold's score right-aligned, then the divider and Rubin's.
constexpr int scorePanelColumn = 13, scorePanelRow = 1, scoreColumn = 14, scoreRow = 2, goldScoreWidth = 6;

// The player panels at the bottom: 3 for Gold, 23 for Rubin; the name above, the move (and at the
// end of a game the label that says who won) below.
constexpr int panelColumn(int player) { return 20 * (player - 1) + 3; }
constexpr int panelNameRow = 22, panelMoveRow = 24;

}  // namespace game
