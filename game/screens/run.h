// The whole run of the game: start-up, games until the players want no more, best list, closing
// page, and the way back to main from wherever the run ended (endRun, a keyboard break).
#pragma once
#include <functional>

#include "game/play/game.h"

namespace game {

// main's body after the console started: plays the run and gives the start screen back, whichever
// way the run ended; returns the exit code for main to hand to finishProgram (0 on every way out).
int playKlaxe(Game& g);

// Runs `run` and gives the start screen back however it ended: a normal end gives run's result,
// endRun gives 0.
int playToTheEnd(Game& g, const std::function<int(Game&)>& run);

// Mouse pointer hidden, speaker off, the start mode and colours back, screen cleared: once per run.
void restoreConsole(Game& g);

}  // namespace game
