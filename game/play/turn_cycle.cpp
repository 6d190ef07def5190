/*
 * Plays one game on the passed Game record: it redraws the panels, empties the board and then
 * repeats reading, placing and reacting until the mover has won. The end test comes after the
 * reaction because it reads piece totals as last recounted. No switch follows the final turn, so
 * currentPlayer is left naming the winner.
 */
#include "game/play/turn_cycle.h"

#include "game/play/board_display.h"
#include "game/play/moves.h"
#include "game/play/screen_layout.h"

namespace game {

void playGame(Game& g) {
  GameState& s = g.state;
  drawScorePanel(g.con, s);
  // Both total boxes start at 0; the totals themselves were left at 0 by the end of the last game.
  for (std::uint8_t player : {gold, rubin}) {
    console::textColor(g.con, playerColor(s, player));
    console::gotoXY(g.con, pieceTotalColumn(player), pieceTotalRow);
    console::writeInt(g.con, 0, pieceTotalWidth);
  }
  drawPlayerPanels(g.con, s);
  clearBoard(s);
  for (int col = 1; col <= boardSize; ++col)
    for (int row = 1; row <= boardSize; ++row) {
      console::gotoXY(g.con, cellScreenColumn(col), cellScreenRow(row));
      console::writeChar(g.con, ' ');
    }

  bool firstMove = true;
  s.startingPlayer = s.startingPlayer == gold ? rubin : gold;
  // The loop switches before each move: with gold starting, 2 is stored here and becomes 1 for the
  // opening move.
  s.currentPlayer = opponentOf(s.startingPlayer);
  bool over;
  do {
    s.currentPlayer = opponentOf(s.currentPlayer);
    const BoardCell move = readMove(g);
    playPlacement(g, move);
    playChainReaction(g);
    over = isGameOver(s, firstMove);
    firstMove = false;
  } while (!over);
}

}  // namespace game
