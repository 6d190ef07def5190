// The whole run of the game: start-up, games until the players want no more, best list, closing
// page, and restoreAndExit (game/rules/game_services.h) as the one way out.
#pragma once

namespace game {

// The program's main; tests run it in a child process. Never returns: every end goes through
// restoreAndExit and exit code 0.
int klaxeMain(int argc, char** argv);

}  // namespace game
