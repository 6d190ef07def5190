/*
 * Runs a whole game on the global gameState, from the first drawing of the panels to the winning
 * move. Every turn passes one cell from readMove to placePiece, lets the chain reaction settle the
 * board and then asks isGameOver. The first move is exempt from that test, since the opponent owns
 * nothing yet.
 */
#include "game/rules/turn_cycle.h"

#include "console/console.h"
#include "game/rules/board.h"
#include "game/rules/board_display.h"
#include "game/rules/game_state.h"

namespace game {

void playGame() {
  GameState& s = gameState;
  drawScorePanel();
  // Both total boxes start at 0; the totals themselves were left at 0 by the end of the last game.
  console::textColor(s.colorGold);
  console::gotoXY(8, 11);
  console::writeInt(0, 2);
  console::textColor(s.colorRubin);
  console::gotoXY(31, 11);
  console::writeInt(0, 2);
  drawPlayerPanels();
  clearBoard();
  for (int col = 1; col <= boardSize; ++col)
    for (int row = 1; row <= boardSize; ++row) {
      console::gotoXY(cellScreenColumn(col), cellScreenRow(row));
      console::writeChar(' ');
    }

  bool firstMove = true;
  // A record still filled with zeros gives gold here; after that the two players take turns at
  // beginning.
  s.startingPlayer = s.startingPlayer == gold ? rubin : gold;
  s.currentPlayer = opponentOf(s.startingPlayer);
  bool over;
  do {
    s.currentPlayer = opponentOf(s.currentPlayer);
    const BoardCell move = readMove();
    placePiece(move.col, move.row);
    runChainReaction();
    over = isGameOver(firstMove);
    firstMove = false;
  } while (!over);
}

}  // namespace game
