// The whole run of the game: start-up, games until the players want no more, best list, closing
// page, and the way back to main from wherever the run ended (endRun, a keyboard break).
#pragma once
#include <functional>

#include "game/play/game.h"

namespace game {

// main's body: starts the console, plays the run and gives the console back, whichever way the run
// ended; returns the exit code for main to return (0 on every way out). The console runs on the
// front end chosen for the process's descriptors, or on the one `makeFrontend` makes (the window).
int klaxeMain(Game& g, int argc, char** argv, const console::FrontendMaker& makeFrontend = nullptr);

// Runs `run` and gives the console back however it ended, as main's last steps do: a normal end
// gives run's result, endRun gives 0. Returns the exit code for main to return.
int playToTheEnd(Game& g, const std::function<int(Game&)>& run);

// Mouse pointer hidden, speaker off, the start mode and colours back, screen cleared: once per run.
void restoreConsole(Game& g);

}  // namespace game
