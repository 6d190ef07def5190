// Standard input as the machine's keyboard and mouse: raw mode when it is a terminal, decoding of
// the terminal's sequences, end of input on end of file or hang-up. Also the real clock.
#pragma once
#include <termios.h>

#include <cstdint>
#include <vector>

#include "console/machine.h"
#include "console/terminal_input.h"
#include "console/terminal_layout.h"

namespace console {

std::uint64_t monotonic_us();
// The same clock as the system keeps it at its last tick (a few milliseconds behind), read without
// asking the hardware: for checks made thousands of times a second against much longer intervals.
std::uint64_t coarseMonotonic_us();
long long localMillisecondsOfDay();

struct InputSource {
  int fd = 0;
  bool isTerminal = false;
  bool rawModeOn = false;
  termios savedTermios{};
  InputDecoder decoder;
  std::vector<InputEvent> events;
  std::uint64_t lastPoll_us = 0;
  TerminalLayout mouseLayout;  // where terminal cells of mouse reports fall on the emulated screen
  bool holdEvents = false;     // keys and clicks wait in `events` until the screen is shown again
};

void openInput(InputSource& input);
void enterRawMode(InputSource& input);
void leaveRawMode(InputSource& input);

// Reads what has arrived without blocking; a poll a moment after the last one costs nothing.
void pollInput(InputSource& input, Machine& m, bool force);
// Blocks until input arrives, the deadline passes (0 = none) or a signal comes in.
// deadline_us is on the monotonic clock.
void waitForInput(InputSource& input, Machine& m, std::uint64_t deadline_us);

}  // namespace console
