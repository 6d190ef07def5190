// What the terminal and the plain stream backends share: the real clock with the time owed for
// speaker changes, standard input as keyboard, and writing to standard output.
#pragma once
#include <string>

#include "console/input_source.h"
#include "console/machine.h"

namespace console {

struct RealBackend : Backend {
  InputSource input;
  std::uint64_t start_us = monotonic_us();
  std::uint64_t owed_us = 0;  // program time not yet slept off
  long long startMsOfDay = localMillisecondsOfDay();
  std::string output;         // bytes for standard output, written at the next flush

  std::uint64_t now_us() override { return monotonic_us() - start_us + owed_us; }
  long long startMillisecondsOfDay() override { return startMsOfDay; }
  void spend_us(std::uint64_t duration_us) override;
  void sleepUntil(Machine& m, std::uint64_t time_us) override;
  void pumpInput(Machine& m, bool wait) override;

  // Extra wake-up time for a blocking wait (blinking, a redraw held back by the frame pacing, the
  // mouse reporting to switch off), on the monotonic clock; 0 = none.
  virtual std::uint64_t nextWakeUp_us(Machine&) { return 0; }
  virtual void suspend(Machine& m) = 0;
  virtual void resume(Machine& m) = 0;
  virtual void resized(Machine&) {}

  void flushOutput();
  void settleOwedTime();
};

// The backend that signals are delivered to, if any.
extern RealBackend* activeRealBackend;
void installTerminalSignalHandlers();

// The bytes and terminal settings that give the terminal back, kept ready for signal handlers.
void setEmergencyRestore(const std::string& bytes, const InputSource& input);

Backend* makeTerminalBackend(Machine& m, Presentation presentation);
Backend* makePlainBackend(Machine& m);

}  // namespace console
