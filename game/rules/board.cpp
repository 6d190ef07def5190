#include "game/rules/board.h"

namespace game {
namespace {

// One sweep over the board; the cells that burst in it, in order.
std::vector<BoardCell> runPass(GameState& s) {
  std::vector<BoardCell> burst;
  for (int col = 1; col <= boardSize; ++col)
    for (int row = 1; row <= boardSize; ++row)
      if (s.pieceCount[col][row] > cellLimit[col][row]) {
        const BoardCell cell{static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row)};
        burstCell(s, cell);
        burst.push_back(cell);
      }
  return burst;
}

}  // namespace

void clearBoard(GameState& s) {
  s.pieceCount = {};
  s.cellOwner = {};
}

bool isLegalMove(const GameState& s, int col, int row) {
  const std::uint8_t owner = s.cellOwner[col][row];
  return owner == nobody || owner == s.currentPlayer;
}

void placePiece(GameState& s, BoardCell cell) {
  ++s.pieceCount[cell.col][cell.row];
  s.cellOwner[cell.col][cell.row] = s.currentPlayer;
  updateBonus(s);  // from the totals before this piece: they are recounted only after the reaction
}

void burstCell(GameState& s, BoardCell cell) {
  const int col = cell.col, row = cell.row;
  s.pieceCount[col][row] -= cellLimit[col][row] + 1;
  if (s.pieceCount[col][row] == 0) s.cellOwner[col][row] = nobody;
  for (const CellOffset& o : burstOrder) {
    const int c = col + o.dcol, r = row + o.drow;
    ++s.pieceCount[c][r];  // ring entries wrap harmlessly; they are never read
    s.cellOwner[c][r] = s.currentPlayer;
  }
}

// A board above 84 pieces never settles; the reaction then ends one pass after the opponent's
// last piece is gone.
ChainReaction runChainReaction(GameState& s) {
  ChainReaction reaction;
  int wonPasses = 0;
  for (;;) {
    reaction.passes.push_back(runPass(s));
    recountPieces(s);
    if (s.pieceTotal[opponentOf(s.currentPlayer)] == 0) ++wonPasses;
    if (reaction.passes.back().empty() || wonPasses >= 2) break;
  }
  return reaction;
}

void recountPieces(GameState& s) {
  s.pieceTotal[gold] = s.pieceTotal[rubin] = 0;
  for (int col = 1; col <= boardSize; ++col)
    for (int row = 1; row <= boardSize; ++row) {
      const std::uint8_t owner = s.cellOwner[col][row];
      if (owner == gold || owner == rubin) s.pieceTotal[owner] += s.pieceCount[col][row];
    }
}

void updateBonus(GameState& s) {
  const std::int32_t sum = s.pieceTotal[gold] + s.pieceTotal[rubin];
  const std::int64_t beyond = sum - 50;
  // Signed 32-bit like every tally; the wrap is only reachable with far more pieces than a game holds.
  s.bonus = sum < 50 ? 0 : static_cast<std::int32_t>(static_cast<std::uint32_t>(beyond * beyond * beyond));
}

bool isGameOver(const GameState& s, bool firstMove) {
  return !firstMove && s.pieceTotal[opponentOf(s.currentPlayer)] == 0;
}

}  // namespace game
