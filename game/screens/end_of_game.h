// After a won game: the winner's pieces and then the bonus are counted into its score, the
// panels show who won and lost, and the players are asked for another game.
#pragma once

namespace game {

// The winner is gameState.currentPlayer. Sets quitRequested; Escape at the question ends the program.
void concludeGame();

}  // namespace game
