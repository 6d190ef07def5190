// The game on this process's console, made headless by each test: a run record, the playing
// screen's colours, and boards written as text.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/console_state.h"
#include "console/testing/headless.h"
#include "game/play/game.h"
#include "game/play/palette.h"
#include "tests/game/board_text.h"

namespace game {

// The run that every in-process test plays on, and its parts under the names the game uses.
inline Game& testGame() {
  static console::Console testConsole;
  static Game g(testConsole);
  return g;
}
inline console::Console& con = testGame().con;
inline GameState& gameState = testGame().state;

namespace testing {

// The colour numbers the playing screen uses.
inline void usePlayingColours(GameState& s) { setPlayingColourFields(s); }

// A fresh record of the run: zero-filled state, drift steps at +1, the console not given back.
inline void freshRun() {
  gameState = GameState{};
  testGame().driftSteps = DriftSteps{};
  testGame().consoleRestored = false;
  testGame().bestListPath.clear();
}

// A test that ended this process through the console's exit path would pass for one that went
// well: the hook turns it into a failure. Child runs copy the hook, so it acts only in the process
// that registered it.
inline void failIfTheGameEndsThisProcess() {
  static const pid_t testProcess = ::getpid();
  static const bool registered = (console::addExitHook(con,
                                                       [] {
                                                         if (::getpid() != testProcess) return;
                                                         std::fputs("the game ended the test process\n", stderr);
                                                         std::_Exit(1);
                                                       }),
                                  true);
  (void)registered;
}

inline void loadBoard(const BoardText& rows) { loadBoard(gameState, rows); }
inline std::string boardRowText(int row) { return boardRowText(gameState, row); }
inline int boardTotal() { return boardTotal(gameState); }

class GameFixture : public ::testing::Test {
 protected:
  // A fresh headless machine: clock at noon, no keys waiting, a mouse present.
  void SetUp() override {
    failIfTheGameEndsThisProcess();
    console::headless::install(con, console::headless::Script{});
    freshRun();
    usePlayingColours(gameState);
    console::setMode(con, console::mode40x25);
    console::textBackground(con, gameState.colorBackground);
  }
};

}  // namespace testing
}  // namespace game
