// The last screen of a run that lasted at least two minutes: one page for another program of ours.
#pragma once
#include "game/play/game.h"

namespace game {

// Shows one of the eleven pages in the start mode and waits for a key, or returns at once after a short run.
void showAdvertPage(Game& g);

}  // namespace game
