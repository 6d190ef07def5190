/*
 * Applies a move to the game record and plays it back on screen and speaker. playPlacement changes
 * the record and shows it directly. playChainReaction lets the rules finish the whole reaction
 * first, then repeats the recorded bursts on a copy of the board.
 */
#include "game/play/moves.h"

#include "game/play/board_display.h"
#include "game/play/sound_effects.h"

namespace game {
namespace {

constexpr int placementShown_ms = 10, burstShown_ms = 20;

// `shown` is the board as the player sees it, one burst behind the rules' final position.
void showBurst(Game& g, GameState& shown, BoardCell cell) {
  const GameState& s = g.state;
  if (s.soundEffects) playBurstSweep(g.con);  // its last tone lasts until the burst is shown
  console::textColor(g.con, s.colorHighlight);
  burstCell(shown, cell);
  if (s.soundEffects) {
    for (const CellOffset& o : burstOrder) {
      const int c = cell.col + o.dcol, r = cell.row + o.drow;
      // Beside an edge cell an offset can point off the board.
      if (isPlayable(c, r)) showCellCount(g.con, shown, c, r);
    }
    console::delay(g.con, burstShown_ms);
  }
  redrawBlock(g.con, shown, cell.col, cell.row);
  console::noSound(g.con);
}

}  // namespace

void playPlacement(Game& g, BoardCell cell) {
  GameState& s = g.state;
  placePiece(s, cell);
  if (s.soundEffects) {
    console::textColor(g.con, s.colorHighlight);
    showCellCount(g.con, s, cell.col, cell.row);
    playPlacementSweep(g.con);
    console::delay(g.con, placementShown_ms);
    console::noSound(g.con);
  }
  // Also puts the flashed count back in its owner's colour.
  redrawBlock(g.con, s, cell.col, cell.row);
  showBonus(g.con, s);
}

void playChainReaction(Game& g) {
  // Copied before runChainReaction takes g.state to its final position; the replay needs the board
  // as it was.
  GameState shown = g.state;
  const ChainReaction reaction = runChainReaction(g.state);
  for (const std::vector<BoardCell>& pass : reaction.passes) {
    for (BoardCell cell : pass) showBurst(g, shown, cell);
    recountPieces(shown);
    showPieceTotals(g.con, shown);
  }
  console::discardTypedAheadKeys(g.con);
}

}  // namespace game
