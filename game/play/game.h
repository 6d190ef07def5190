// The game's run as main makes it: the console it plays on, the game record and the rest of the
// run's state. Every function of the game below main is handed this record.
#pragma once
#include <cstdint>
#include <string>

#include "console/console.h"
#include "game/rules/game_state.h"

namespace game {

// Direction of the next palette drift step, +1 or -1, per component (0 red, 1 green, 2 blue) and
// colour number. Starts at +1 everywhere and carries over from wait to wait for the whole run.
struct DriftSteps {
  std::int8_t step[3][16];
  DriftSteps() {
    for (auto& component : step)
      for (std::int8_t& s : component) s = 1;
  }
};

struct Game {
  explicit Game(console::Console& console) : con(console) {}

  console::Console& con;
  GameState state{};
  DriftSteps driftSteps;
  // Where the best list is read and written; empty means beside the program (or where that leads).
  std::string bestListPath;
  // The console is given back once, whichever way the end came.
  bool consoleRestored = false;
};

// The one way out of a run, from wherever the players end it: unwinds to main, which gives the
// console back. Every end of the game has exit code 0.
[[noreturn]] inline void endRun() { throw console::ProgramExit{0}; }

}  // namespace game
