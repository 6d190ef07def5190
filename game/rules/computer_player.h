// The computer's move: every cell it may play is rated from the cell and its four neighbours, the
// best value wins, ties fall at random, and the answer is paced by the length of the last turn.
#pragma once
#include <cstdint>

namespace game {

struct BoardCell {
  std::uint8_t col = 0, row = 0;
};

// The value that makes the search stop at once: this cell bursts into a critical enemy cell.
constexpr std::int16_t winningRating = 32767;

BoardCell chooseComputerMove();

// The neighbour tests and the rating, for a playable cell and the current mover.
bool touchesCriticalEnemy(int col, int row);
bool touchesRiperEnemy(int col, int row);
std::int16_t countNearlyFullNeighbours(int col, int row);
std::int16_t sumEnemyNeighbourPieces(int col, int row);
std::int16_t rateCell(int col, int row);  // for a cell not owned by the opponent

// The pause before the answer; caps thinkSeconds at 20.
constexpr int maxThinkSeconds = 20, thinkPausePerSecond_ms = 250, maxThinkPause_ms = 5000;

}  // namespace game
