// After a won game: the winner's pieces and then the bonus are counted into its score, the
// panels show who won and lost, and the players are asked for another game.
#pragma once
#include "game/play/game.h"

namespace game {

// The winner is the record's currentPlayer. Sets quitRequested; Escape at the question ends the program.
void concludeGame(Game& g);

}  // namespace game
