#include "game/screens/startup.h"

#include "console/console.h"
#include "game/rules/board.h"
#include "game/rules/game_services.h"
#include "game/rules/game_state.h"
#include "game/rules/mouse.h"
#include "game/rules/turn_cycle.h"
#include "game/screens/advert_page.h"
#include "game/screens/best_list.h"
#include "game/screens/end_of_game.h"
#include "game/screens/integrity_check.h"
#include "game/screens/palette.h"
#include "game/screens/player_setup.h"
#include "game/screens/playing_screen.h"
#include "game/screens/title_screen.h"

namespace game {
namespace {

// The console is given back once, whichever way the end came: a direct call, the exit hook, or
// both one inside the other.
bool consoleRestored = false;

ClockReading readClock() {
  const console::TimeOfDay t = console::timeOfDay();
  return ClockReading{static_cast<std::uint16_t>(t.hour), static_cast<std::uint16_t>(t.minute),
                      static_cast<std::uint16_t>(t.second), static_cast<std::uint16_t>(t.hundredth)};
}

void startRun() {
  GameState& s = gameState;
  // The record starts zero-filled, also where a test runs this main in a forked copy of itself.
  s = GameState{};
  resetDriftSteps();
  consoleRestored = false;
  checkProgramFile();
  // This console has no 8-pixel font, so the mode number is never raised by 256.
  s.savedVideoMode = static_cast<std::uint16_t>(console::readMode());
  console::addExitHook(restoreAndExit);
  console::setBreakHandler(restoreAndExit);
  s.startSeconds = console::secondsOfDay(console::timeOfDay());
}

void prepareFirstGame() {
  GameState& s = gameState;
  showTitleScreen();
  setupPlayingScreen();
  setupPlayers();
  s.quitRequested = false;
  // Drift steps before this point draw from the generator's unseeded sequence.
  console::randomize();
  s.startingPlayer = static_cast<std::uint8_t>(console::random(2) + 1);
  recountPieces();
}

}  // namespace

void restoreAndExit() {
  if (!consoleRestored) {
    consoleRestored = true;
    mouseHideCursor();
    console::noSound();
    // A full mode set also brings back the adapter's own palette and colour table.
    console::setMode(gameState.savedVideoMode);
    console::textAttr(console::startAttribute());
    console::clrScr();
  }
  // Inside the exit hook this ends at once, with 0 in place of whatever code was pending.
  console::exitProgram(0);
}

int klaxeMain(int argc, char** argv) {
  console::start(argc, argv, console::Presentation::fullScreen);
  console::enableSpeakerAudio();
  startRun();
  prepareFirstGame();
  GameState& s = gameState;
  do {
    playGame();
    concludeGame();
  } while (!s.quitRequested);
  updateBestList(s.playerName[gold], s.playerName[rubin], s.score[gold], s.score[rubin]);
  s.endClock = readClock();
  showAdvertPage();
  console::exitProgram(0);  // the exit hook restores the console
}

}  // namespace game
