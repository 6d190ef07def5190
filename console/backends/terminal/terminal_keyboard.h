// A terminal on the input descriptor as the machine's keyboard and mouse: raw mode while the
// program runs, decoding of the terminal's sequences, end of input on end of file or hang-up.
// Reads a pipe or a file the same way, without raw mode.
#pragma once
#include <termios.h>

#include <cstdint>
#include <vector>

#include "console/backends/backend.h"
#include "console/backends/host/real_clock.h"
#include "console/backends/terminal/terminal_input.h"
#include "console/backends/terminal/terminal_layout.h"

namespace console {

class TerminalKeyboard final : public Input {
 public:
  // wakeUpFd: readable when a signal came in (-1: none); a wait ends on it.
  TerminalKeyboard(int inputFd, int wakeUpFd, RealClock& clock);

  bool isTerminal() const { return isTerminal_; }
  const termios& savedSettings() const { return savedTermios_; }
  int fd() const { return fd_; }

  // Raw mode: no echo, no line editing, keys as they are typed; Ctrl-C and Ctrl-Z stay signals.
  // False when the terminal refused the settings.
  bool enterRawMode();
  void leaveRawMode();

  void takeArrived(Machine& m) override { poll(m, false); }
  // Reads what has arrived without blocking; a poll a moment after the last one costs nothing
  // unless `force`.
  void poll(Machine& m, bool force);
  void waitForInput(Machine& m, std::uint64_t deadline_us) override;
  bool mousePresent() override;
  bool readsFromFile(const std::string& path) override;
  void suspendInput() override { leaveRawMode(); }
  void resumeInput() override { enterRawMode(); }
  void finishInput() override { leaveRawMode(); }

  TerminalLayout mouseLayout;  // where terminal cells of mouse reports fall on the emulated screen
  bool holdEvents = false;     // keys and clicks wait until the screen is shown again

 private:
  void readAvailable(Machine& m);
  void deliverEvents(Machine& m);
  void applyMouseEvent(Machine& m, const InputEvent& e) const;

  int fd_;
  int wakeUpFd_;
  RealClock& clock_;
  bool isTerminal_ = false;
  bool rawModeOn_ = false;
  termios savedTermios_{};
  InputDecoder decoder_;
  std::vector<InputEvent> events_;
  std::uint64_t lastPoll_us_ = 0;
};

// The terminal names itself in TERM: which of its abilities the console may use.
bool terminalHasColour();
bool terminalSpeaksXtermMouse();

}  // namespace console
