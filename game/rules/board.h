// The rules: placing a piece, the chain reaction of bursting cells, the tallies and the end test.
// They only compute; what happened is reported back for the layer that shows and sounds it.
#pragma once
#include <cstdint>
#include <vector>

#include "game/rules/game_state.h"

namespace game {

struct BoardCell {
  std::uint8_t col = 0, row = 0;
  bool operator==(const BoardCell&) const = default;
};

// The cells that burst, pass by pass, in the order they burst. A pass sweeps the board column by
// column and row by row within a column; the totals are recounted after each pass.
struct ChainReaction {
  std::vector<std::vector<BoardCell>> passes;
};

// The order in which a burst hands out its pieces: left, above, right, below.
struct CellOffset {
  int dcol, drow;
};
constexpr CellOffset burstOrder[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

constexpr bool isPlayable(int col, int row) { return col >= 1 && col <= boardSize && row >= 1 && row <= boardSize; }

void clearBoard(GameState& s);                           // all 64 entries of both board arrays, ring included
bool isLegalMove(const GameState& s, int col, int row);  // empty or the mover's own
// One more piece, owned by the mover; the bonus follows from the totals before it.
void placePiece(GameState& s, BoardCell cell);
// Hands the cell's burst out to its four neighbours (the ring catches what leaves the board), all
// taken over by the mover.
void burstCell(GameState& s, BoardCell cell);
ChainReaction runChainReaction(GameState& s);
void recountPieces(GameState& s);
void updateBonus(GameState& s);  // from the totals of the last recount
bool isGameOver(const GameState& s, bool firstMove);

}  // namespace game
