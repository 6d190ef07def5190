// The headless front end for tests: a virtual clock, scripted keys and mouse, and inspection of the
// whole machine. runProgram runs a program in a child process, so an exit ends only the child.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/core/devices.h"
#include "console/core/vga.h"

namespace console::headless {

struct Options {
  long long startMillisecondsOfDay = 12LL * 3600 * 1000;  // noon
  bool refuse40Columns = false;                           // an adapter without the 40-column mode
  bool mousePresent = true;
  bool endInputWhenScriptDone = true;                         // false: nobody at the keyboard, for ever
  std::uint64_t virtualTimeLimit_us = 4ull * 3600 * 1000000;  // the run stops here, marked timedOut
  // How a program run with its console (runProgram below) is shown: a full-screen program's screen
  // output takes time.
  Presentation presentation = Presentation::fullScreen;
};

struct Step {
  enum class Kind { keys, mousePress, mouseRelease, mouseMove, waitForText, waitUntil, sleep, capture, endInput };
  Kind kind = Kind::keys;
  std::string bytes;  // keys (CP437 codes, extended keys as 0 + scan code), text to wait for, capture name
  int column = 0, row = 0, buttons = 0;
  std::uint64_t time_us = 0;
};

struct Script {
  std::vector<Step> steps;
  Script& keys(std::string_view cp437Codes);
  Script& key(std::uint8_t code);
  Script& extended(std::uint8_t scanCode);
  Script& click(int column, int row, int buttons = 1);  // move, press and release at a text cell
  Script& press(int column, int row, int buttons = 1);
  Script& release(int buttons = 1);
  Script& waitFor(std::string_view cp437Text);  // until the screen shows the text somewhere
  Script& at(std::uint64_t time_us);            // until the virtual clock reaches time_us
  Script& after(int delay_ms);                  // the virtual clock advances this much first
  Script& capture(std::string_view name);
  Script& endInput();
  Script& add(const Step& step);
};

struct Snapshot {
  std::string name;
  std::uint64_t time_us = 0;
  int mode = 3, columns = 80, rows = 25;
  std::vector<Cell> cells;  // rows × 80, whole screen memory
  int cursorColumn = 1, cursorRow = 1;
  WindowRect window{1, 1, 80, 25};
  std::uint8_t attribute = 7;
  CursorShape cursor{6, 7};
  std::array<std::uint8_t, 16> paletteRegisters{};
  std::array<Rgb, 256> colourTable{};
  bool mousePointerVisible = false;
};

struct Result {
  int exitCode = -1;  // the code the program ended with, or 128 + signal
  bool timedOut = false;
  std::string stuckWaitingFor;  // a waitFor step that could never be met
  std::vector<Snapshot> captures;
  Snapshot last;
  std::vector<SpeakerChange> speaker;
  std::string output;  // teletype stream as UTF-8, for line-oriented programs
};

// Gives the console the headless front end (no fork): for unit tests of code that reads keys.
void install(Console& con, const Script& script, const Options& options = {});
Snapshot snapshot(Console& con);

// Runs programRun(con, argc, argv) in a child process on a console of its own against the script,
// as main runs it after start: a ProgramExit ends it, finishProgram gives the result.
Result runProgram(int (*programRun)(Console&, int, char**), const std::vector<std::string>& args, const Script& script,
                  const Options& options = {});
// The same in a child's copy of a console of the test's own (a test's record of the program holds it).
Result runProgram(Console& con, int (*programRun)(Console&, int, char**), const std::vector<std::string>& args,
                  const Script& script, const Options& options = {});

Cell cellOf(const Snapshot& s, int column, int row);
std::string rowText(const Snapshot& s, int row);  // CP437 bytes of the row's columns
bool shows(const Snapshot& s, std::string_view cp437Text);

}  // namespace console::headless
