// What a Console is inside: the emulated machine, the front end that shows it and feeds it, and the
// program's process services. Each main makes one here; the code below main only ever holds a
// console::Console&.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/backends/backend.h"
#include "console/console.h"
#include "console/core/machine.h"

namespace console {

struct Console : Machine {
  Console();
  ~Console();  // gives the terminal back if the program did not
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Replaces the front end; the console owns what it is given.
  void attach(std::unique_ptr<OwnedFrontend> frontend);

  Frontend frontend;  // the parts of `ownedFrontend`, with the audio sink of start if any
  std::unique_ptr<OwnedFrontend> ownedFrontend;
  std::vector<std::string> words;
  std::vector<std::string> arguments;
  std::string programPath;
  std::vector<std::function<void()>> exitHooks;
  std::function<void()> breakHandler;
  std::uint64_t randomState = 0x2545F4914F6CDD1Dull;
  bool onProcessDescriptors = false;  // start gave it the terminal or stream of the process
  bool exiting = false;               // the exit hooks run or have run
  // A signal that ended the program (Ctrl-C without a break handler): finishProgram raises it again.
  int endingSignal = 0;
};

// Splits argv the way the DOS command tail was split: at every byte of 20h or below.
std::vector<std::string> splitCommandWords(int argc, char** argv);
// Takes the command line and the program's path; what start does besides choosing the front end.
void takeCommandLine(Console& con, int argc, char** argv, Presentation presentation);

// Runs the exit hooks once and gives everything back. An exit hook that asks to exit arrives here
// again while the hooks run: then only the front end finishes, and that caller ends the process.
void leaveConsole(Console& con, int exitCode);

// Signals that arrived are acted on at the next console call (break, suspend, termination).
void handlePendingSignals(Console& con);

// The time the program spends without waiting (speaker changes, screen output).
void spendTime(Console& con, std::uint64_t duration_us);
// Sleeps until the machine's clock reaches time_us, taking in input and showing changes meanwhile.
void sleepUntil_us(Console& con, std::uint64_t time_us);

}  // namespace console
