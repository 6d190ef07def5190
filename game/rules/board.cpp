#include "game/rules/board.h"

#include "console/console.h"
#include "game/rules/board_display.h"
#include "game/rules/game_state.h"
#include "game/rules/keyboard.h"
#include "game/rules/sound_effects.h"

namespace game {
namespace {

struct Offset { int dcol, drow; };
// The order in which a burst hands out its pieces: left, above, right, below.
constexpr Offset burstOrder[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

bool isPlayable(int col, int row) { return col >= 1 && col <= boardSize && row >= 1 && row <= boardSize; }

void burstCell(int col, int row) {
  GameState& s = gameState;
  if (s.soundEffects) playBurstSweep();  // its last tone lasts until the burst is shown
  console::textColor(s.colorHighlight);
  s.pieceCount[col][row] -= cellLimit[col][row] + 1;
  if (s.pieceCount[col][row] == 0) s.cellOwner[col][row] = nobody;
  for (const Offset& o : burstOrder) {
    const int c = col + o.dcol, r = row + o.drow;
    ++s.pieceCount[c][r];  // ring entries wrap harmlessly; they are never read
    s.cellOwner[c][r] = s.currentPlayer;
    if (s.soundEffects && isPlayable(c, r)) showCellCount(c, r);
  }
  if (s.soundEffects) console::delay(20);
  redrawBlock(col, row);
  console::noSound();
}

// One sweep over the board, column by column and row by row within a column; returns whether
// no cell burst.
bool runPass() {
  bool passStable = true;
  for (int col = 1; col <= boardSize; ++col)
    for (int row = 1; row <= boardSize; ++row)
      if (gameState.pieceCount[col][row] > cellLimit[col][row]) {
        passStable = false;
        burstCell(col, row);
      }
  return passStable;
}

}  // namespace

void clearBoard() {
  gameState.pieceCount = {};
  gameState.cellOwner = {};
}

bool isLegalMove(int col, int row) {
  const std::uint8_t owner = gameState.cellOwner[col][row];
  return owner == nobody || owner == gameState.currentPlayer;
}

void placePiece(int col, int row) {
  GameState& s = gameState;
  ++s.pieceCount[col][row];
  s.cellOwner[col][row] = s.currentPlayer;
  if (s.soundEffects) {
    console::textColor(s.colorHighlight);
    showCellCount(col, row);
    playPlacementSweep();
    console::delay(10);
    console::noSound();
  }
  redrawBlock(col, row);
  updateBonus();  // from the totals before this piece: they are recounted only after the reaction
}

// A board above 84 pieces never settles; the reaction then ends one pass after the opponent's
// last piece is gone.
void runChainReaction() {
  int wonPasses = 0;
  for (;;) {
    const bool passStable = runPass();
    recountPieces();
    if (gameState.pieceTotal[opponentOf(gameState.currentPlayer)] == 0) ++wonPasses;
    if (passStable || wonPasses >= 2) break;
  }
  discardWaitingKeys();
}

void recountPieces() {
  GameState& s = gameState;
  s.pieceTotal[gold] = s.pieceTotal[rubin] = 0;
  for (int col = 1; col <= boardSize; ++col)
    for (int row = 1; row <= boardSize; ++row) {
      const std::uint8_t owner = s.cellOwner[col][row];
      if (owner == gold || owner == rubin) s.pieceTotal[owner] += s.pieceCount[col][row];
    }
  showPieceTotals();
}

void updateBonus() {
  const std::int32_t sum = gameState.pieceTotal[gold] + gameState.pieceTotal[rubin];
  const std::int64_t beyond = sum - 50;
  // Signed 32-bit like every tally; the wrap is only reachable with far more pieces than a game holds.
  gameState.bonus = sum < 50 ? 0 : static_cast<std::int32_t>(static_cast<std::uint32_t>(beyond * beyond * beyond));
  showBonus();
}

bool isGameOver(bool firstMove) {
  return !firstMove && gameState.pieceTotal[opponentOf(gameState.currentPlayer)] == 0;
}

}  // namespace game
