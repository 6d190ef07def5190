#include "game/screens/run.h"

#include "game/play/board_display.h"
#include "game/play/turn_cycle.h"
#include "game/rules/board.h"
#include "game/screens/advert_page.h"
#include "game/screens/best_list.h"
#include "game/screens/end_of_game.h"
#include "game/screens/integrity_check.h"
#include "game/screens/player_setup.h"
#include "game/screens/playing_screen.h"
#include "game/screens/title_screen.h"

namespace game {
namespace {

// The console calls its exit hook and break handler without arguments: they find the run here.
Game* runningGame = nullptr;

// A keyboard break ends the run like Escape, unless the console is being given back already.
void onBreak() {
  if (runningGame && !runningGame->consoleRestored) endRun();
}

// The process ends without passing main (a signal that ends it): the console is given back all the
// same, and the exit code is 0 as on every way out of the game.
void onProcessEnd() {
  if (!runningGame || runningGame->consoleRestored) return;
  restoreConsole(*runningGame);
  console::exitProgram(runningGame->con, 0);
}

ClockReading readClock(console::Console& con) {
  const console::TimeOfDay t = console::timeOfDay(con);
  return ClockReading{static_cast<std::uint16_t>(t.hour), static_cast<std::uint16_t>(t.minute),
                      static_cast<std::uint16_t>(t.second), static_cast<std::uint16_t>(t.hundredth)};
}

void startRun(Game& g) {
  checkProgramFile(g.con);
  // This console has no 8-pixel font, so the mode number is never raised by 256.
  g.state.savedVideoMode = static_cast<std::uint16_t>(console::readMode(g.con));
  runningGame = &g;
  console::addExitHook(g.con, onProcessEnd);
  console::setBreakHandler(g.con, onBreak);
  g.state.startSeconds = console::secondsOfDay(console::timeOfDay(g.con));
}

void prepareFirstGame(Game& g) {
  GameState& s = g.state;
  showTitleScreen(g);
  setupPlayingScreen(g);
  setupPlayers(g);
  s.quitRequested = false;
  // Drift steps before this point draw from the generator's unseeded sequence.
  console::randomize(g.con);
  s.startingPlayer = static_cast<std::uint8_t>(console::random(g.con, 2) + 1);
  recountPieces(s);
  showPieceTotals(g.con, s);
}

int playRun(Game& g) {
  startRun(g);
  prepareFirstGame(g);
  GameState& s = g.state;
  do {
    playGame(g);
    concludeGame(g);
  } while (!s.quitRequested);
  updateBestList(g, s.playerName[gold], s.playerName[rubin], s.score[gold], s.score[rubin]);
  s.endClock = readClock(g.con);
  showAdvertPage(g);
  return 0;
}

}  // namespace

void restoreConsole(Game& g) {
  if (g.consoleRestored) return;
  g.consoleRestored = true;
  restoreStartScreen(g);
}

int playToTheEnd(Game& g, const std::function<int(Game&)>& run) {
  int exitCode = 0;
  try {
    exitCode = run(g);
  } catch (const console::ProgramExit& exit) {
    exitCode = exit.exitCode;
  }
  restoreConsole(g);
  exitCode = console::finishProgram(g.con, exitCode);
  runningGame = nullptr;
  return exitCode;
}

int klaxeMain(Game& g, int argc, char** argv, const console::FrontendMaker& makeFrontend) {
  if (makeFrontend) console::startOn(g.con, argc, argv, console::Presentation::fullScreen, makeFrontend);
  else console::start(g.con, argc, argv, console::Presentation::fullScreen);
  console::enableSpeakerAudio(g.con);
  return playToTheEnd(g, playRun);
}

}  // namespace game
