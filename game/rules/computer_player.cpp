#include "game/rules/computer_player.h"

#include <algorithm>

#include "console/console.h"
#include "game/rules/game_state.h"

namespace game {
namespace {

// Neighbours on the board only; the border ring is never read.
template <typename Visit>
void forEachNeighbour(int col, int row, Visit visit) {
  if (col > 1) visit(col - 1, row);
  if (col < boardSize) visit(col + 1, row);
  if (row > 1) visit(col, row - 1);
  if (row < boardSize) visit(col, row + 1);
}

// How many more pieces the cell takes without bursting; 0 means critical.
std::int16_t room(int col, int row) {
  return static_cast<std::int16_t>(cellLimit[col][row] - gameState.pieceCount[col][row]);
}

bool isEnemy(int col, int row) { return gameState.cellOwner[col][row] == opponentOf(gameState.currentPlayer); }

void pauseBeforeAnswer() {
  std::int32_t& seconds = gameState.thinkSeconds;
  if (seconds > maxThinkSeconds) seconds = maxThinkSeconds;
  console::delay(std::min(seconds * thinkPausePerSecond_ms, maxThinkPause_ms));
}

}  // namespace

bool touchesCriticalEnemy(int col, int row) {
  bool found = false;
  forEachNeighbour(col, row, [&](int c, int r) { found = found || (isEnemy(c, r) && room(c, r) == 0); });
  return found;
}

bool touchesRiperEnemy(int col, int row) {
  bool found = false;
  const std::int16_t ownRoom = room(col, row);
  forEachNeighbour(col, row, [&](int c, int r) { found = found || (isEnemy(c, r) && room(c, r) < ownRoom); });
  return found;
}

std::int16_t countNearlyFullNeighbours(int col, int row) {
  std::int16_t count = 0;
  forEachNeighbour(col, row, [&](int c, int r) { count += room(c, r) <= 1 ? 1 : 0; });
  return count;
}

std::int16_t sumEnemyNeighbourPieces(int col, int row) {
  std::int16_t sum = 0;
  forEachNeighbour(col, row, [&](int c, int r) { sum += isEnemy(c, r) ? gameState.pieceCount[c][r] : 0; });
  return sum;
}

// The first rule that applies gives the value.
std::int16_t rateCell(int col, int row) {
  const int pieces = gameState.pieceCount[col][row];
  const std::int16_t ownRoom = room(col, row);
  int value;
  if (touchesCriticalEnemy(col, row))
    value = ownRoom == 0 ? winningRating : -255 - pieces;
  else if (touchesRiperEnemy(col, row))
    value = -200 - pieces;
  else if (ownRoom == 0)
    value = countNearlyFullNeighbours(col, row) + sumEnemyNeighbourPieces(col, row) - 2;
  else
    value = sumEnemyNeighbourPieces(col, row) - ownRoom;
  return static_cast<std::int16_t>(value);
}

// Every cell is drawn once in random order and only a strictly better value replaces the choice,
// so among the best cells each is equally likely.
BoardCell chooseComputerMove() {
  console::randomize();
  BoardCell chosen;
  std::int16_t best = -32768;
  bool visitedCell[boardSize + 1][boardSize + 1] = {};
  for (int drawn = 1; drawn <= boardSize * boardSize && best != winningRating; ++drawn) {
    int col, row;
    do {
      col = console::random(boardSize) + 1;
      row = console::random(boardSize) + 1;
    } while (visitedCell[col][row]);
    visitedCell[col][row] = true;
    if (isEnemy(col, row)) continue;
    const std::int16_t value = rateCell(col, row);
    if (value > best) {
      best = value;
      chosen = {static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row)};
    }
  }
  pauseBeforeAnswer();
  return chosen;
}

}  // namespace game
