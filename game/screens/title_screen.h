// The first screen of the game: title, credits and the rules, closed by one key.
#pragma once
#include "game/play/game.h"

namespace game {

// Shows the title in the mode found at start; Escape ends the program, any other key returns.
void showTitleScreen(Game& g);

}  // namespace game
