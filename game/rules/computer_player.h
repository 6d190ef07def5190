// The computer's move: every cell it may play is rated from the cell and its four neighbours, the
// best value wins, and ties fall at random.
#pragma once
#include <cstdint>
#include <functional>

#include "game/rules/board.h"

namespace game {

// The value that makes the search stop at once: this cell bursts into a critical enemy cell.
constexpr std::int16_t winningRating = 32767;

// Uniform whole numbers 0..n-1; the layer above hands in the generator the whole run draws from.
using RandomBelow = std::function<int(int n)>;

// For the current mover; draws two numbers per cell visited.
BoardCell chooseComputerMove(const GameState& s, const RandomBelow& randomBelow);

// The neighbour tests and the rating, for a playable cell and the current mover.
bool touchesCriticalEnemy(const GameState& s, int col, int row);
bool touchesRiperEnemy(const GameState& s, int col, int row);
std::int16_t countNearlyFullNeighbours(const GameState& s, int col, int row);
std::int16_t sumEnemyNeighbourPieces(const GameState& s, int col, int row);
std::int16_t rateCell(const GameState& s, int col, int row);  // for a cell not owned by the opponent

}  // namespace game
