// Helpers for the tests of the game's run and screens: whole runs of the game in a child process
// with a best list of their own, and an in-process machine on the freshly drawn playing screen.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/testing/headless.h"
#include "game/screens/playing_screen.h"
#include "game/screens/run.h"
#include "tests/game/play/play_fixture.h"
#include "tests/game/test_folder.h"

namespace game::testing {

using console::headless::Options;
using console::headless::Result;
using console::headless::Script;
using console::headless::Snapshot;

// The background pattern cell with the playing screen's colours, for snapshots of child runs.
constexpr console::Cell playingPattern{0xB0, 0x3A};

// Where a whole run keeps its best list: in the test's own folder, never beside the test binary.
inline std::string& runBestListPath() {
  static std::string path;
  return path;
}

inline std::string freshBestListPath() { return testFolder() + "/klaxe.HSC"; }

// A child run starts from a copy of this process's screen: give it the start mode, as a fresh
// process would have.
inline void resetMachineForRun() {
  console::headless::install(con, Script{});
  console::setMode(con, console::mode80x25);
}

inline int klaxeWithOwnBestList(console::Console&, int, char**) {
  freshRun();
  testGame().bestListPath = runBestListPath();
  return playKlaxe(testGame());
}

// A child program that plays `run` on the test's run record and ends as the game ends.
inline int playInChild(int (*run)(Game&)) {
  testGame().bestListPath = runBestListPath();
  return playToTheEnd(testGame(), run);
}

// The keys that take a run past the title screen and to the name prompt.
inline Script toNamePrompt() { return Script{}.after(1).key(' ').waitFor("Name Spieler Gold: "); }

// Names and sound answer, from the name prompt on.
inline Script toFirstMove(std::string_view gold, std::string_view rubin, char soundAnswer) {
  return toNamePrompt()
      .keys(std::string(gold) + "\r")
      .waitFor("Name Spieler Rubin: ")
      .keys(std::string(rubin) + "\r")
      .waitFor("Sound-Effekte")
      .key(static_cast<std::uint8_t>(soundAnswer));
}

inline Result runKlaxe(const Script& script, const Options& options = {}) {
  resetMachineForRun();
  runBestListPath() = freshBestListPath();
  return console::headless::runProgram(con, klaxeWithOwnBestList, {}, script, options);
}

inline const Snapshot* captureNamed(const Result& result, std::string_view name) {
  for (const Snapshot& s : result.captures)
    if (s.name == name) return &s;
  return nullptr;
}

inline std::string textAt(const Snapshot& s, int column, int row, int length) {
  return console::headless::rowText(s, row).substr(static_cast<std::size_t>(column - 1),
                                                   static_cast<std::size_t>(length));
}

inline std::string screenText(int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += static_cast<char>(console::readCell(con, c, row).character);
  return text;
}

// An in-process machine with the playing screen drawn, as the game has it before the set-up of
// the players. The script runs from there on.
inline void startOnPlayingScreen(const Script& script, const Options& options = {}) {
  failIfTheGameEndsThisProcess();
  console::headless::install(con, Script{}, options);
  freshRun();
  testGame().bestListPath = freshBestListPath();
  console::setMode(con, console::mode80x25);
  setupPlayingScreen(testGame());
  console::headless::install(con, script, options);
}

}  // namespace game::testing
