/*
 * Backs the shared test fixture: an exit hook turns an exit of the guarded process into a failure,
 * and text boards are written to and read back from the global gameState. Loading sets cell counts
 * and owners but leaves pieceTotal as it was.
 */
#include "game_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace game::testing {
namespace {

bool exitAllowed = false;
pid_t guardedProcess = 0;

void failUnexpectedExit() {
  if (exitAllowed || ::getpid() != guardedProcess) return;  // children of runProgram exit as they like
  std::fputs("the game ended the test process through its exit path\n", stderr);
  std::_Exit(1);
}

}  // namespace

void guardAgainstExit() {
  guardedProcess = ::getpid();
  // The static initialiser runs once per process, so repeated SetUp calls add one hook while the
  // process id is still refreshed each time.
  static const bool registered = (console::addExitHook(failUnexpectedExit), true);
  (void)registered;
}

void allowExit() { exitAllowed = true; }

void loadBoard(const BoardText& rows) {
  for (int row = 1; row <= boardSize; ++row) {
    std::istringstream cells{std::string(rows[row - 1])};
    std::string cell;
    for (int col = 1; col <= boardSize; ++col) {
      ASSERT_TRUE(cells >> cell) << "row " << row << " has fewer than 6 cells";
      if (cell == ".") {
        gameState.pieceCount[col][row] = 0;
        gameState.cellOwner[col][row] = nobody;
      } else {
        gameState.cellOwner[col][row] = cell[0] == 'g' ? gold : rubin;
        gameState.pieceCount[col][row] = static_cast<std::uint8_t>(std::stoi(cell.substr(1)));
      }
    }
  }
}

std::string boardRowText(int row) {
  std::string text;
  for (int col = 1; col <= boardSize; ++col) {
    if (col > 1) text += ' ';
    const std::uint8_t owner = gameState.cellOwner[col][row];
    const int count = gameState.pieceCount[col][row];
    // Only a cell with neither owner nor pieces becomes a dot; a mismatched pair shows up as g0 or
    // ?3.
    if (owner == nobody && count == 0)
      text += '.';
    else
      text += (owner == gold ? "g" : owner == rubin ? "r" : "?") + std::to_string(count);
  }
  return text;
}

int boardTotal() {
  int total = 0;
  for (int col = 1; col <= boardSize; ++col)
    for (int row = 1; row <= boardSize; ++row) total += gameState.pieceCount[col][row];
  return total;
}

}  // namespace game::testing
