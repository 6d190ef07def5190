#include "game/rules/computer_player.h"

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
std::int16_t room(const GameState& s, int col, int row) {
  return static_cast<std::int16_t>(cellLimit[col][row] - s.pieceCount[col][row]);
}

bool isEnemy(const GameState& s, int col, int row) { return s.cellOwner[col][row] == opponentOf(s.currentPlayer); }

}  // namespace

bool touchesCriticalEnemy(const GameState& s, int col, int row) {
  bool found = false;
  forEachNeighbour(col, row, [&](int c, int r) { found = found || (isEnemy(s, c, r) && room(s, c, r) == 0); });
  return found;
}

bool touchesRiperEnemy(const GameState& s, int col, int row) {
  bool found = false;
  const std::int16_t ownRoom = room(s, col, row);
  forEachNeighbour(col, row, [&](int c, int r) { found = found || (isEnemy(s, c, r) && room(s, c, r) < ownRoom); });
  return found;
}

std::int16_t countNearlyFullNeighbours(const GameState& s, int col, int row) {
  std::int16_t count = 0;
  forEachNeighbour(col, row, [&](int c, int r) { count += room(s, c, r) <= 1 ? 1 : 0; });
  return count;
}

std::int16_t sumEnemyNeighbourPieces(const GameState& s, int col, int row) {
  std::int16_t sum = 0;
  forEachNeighbour(col, row, [&](int c, int r) { sum += isEnemy(s, c, r) ? s.pieceCount[c][r] : 0; });
  return sum;
}

// The first rule that applies gives the value.
std::int16_t rateCell(const GameState& s, int col, int row) {
  const int pieces = s.pieceCount[col][row];
  const std::int16_t ownRoom = room(s, col, row);
  int value;
  if (touchesCriticalEnemy(s, col, row))
    value = ownRoom == 0 ? winningRating : -255 - pieces;
  else if (touchesRiperEnemy(s, col, row))
    value = -200 - pieces;
  else if (ownRoom == 0)
    value = countNearlyFullNeighbours(s, col, row) + sumEnemyNeighbourPieces(s, col, row) - 2;
  else
    value = sumEnemyNeighbourPieces(s, col, row) - ownRoom;
  return static_cast<std::int16_t>(value);
}

// Every cell is drawn once in random order and only a strictly better value replaces the choice,
// so among the best cells each is equally likely.
BoardCell chooseComputerMove(const GameState& s, const RandomBelow& randomBelow) {
  BoardCell chosen;
  std::int16_t best = -32768;
  bool visitedCell[boardSize + 1][boardSize + 1] = {};
  for (int drawn = 1; drawn <= boardSize * boardSize && best != winningRating; ++drawn) {
    int col, row;
    do {
      col = randomBelow(boardSize) + 1;
      row = randomBelow(boardSize) + 1;
    } while (visitedCell[col][row]);
    visitedCell[col][row] = true;
    if (isEnemy(s, col, row)) continue;
    const std::int16_t value = rateCell(s, col, row);
    if (value > best) {
      best = value;
      chosen = {static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row)};
    }
  }
  return chosen;
}

}  // namespace game
