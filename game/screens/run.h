// The whole run of the game: start-up, games until the players want no more, best list, closing
// page, and the way back to main from wherever the run ended (endRun, a keyboard break).
#pragma once
#include "game/play/game.h"

namespace game {

// main's body: starts the console, plays the run and gives the console back, whichever way the run
// ended; returns the exit code for main to return (0 on every way out).
int klaxeMain(Game& g, int argc, char** argv);

// Mouse pointer hidden, speaker off, the start mode and colours back, screen cleared: once per run.
void restoreConsole(Game& g);

}  // namespace game
