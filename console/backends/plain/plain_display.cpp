// The plain stream backend: standard output is a pipe, a file or a log. Teletype output becomes
// plain UTF-8 lines; a line rewritten in place (a progress counter) is written a few times a second.
#include "console/backends/host/emergency_restore.h"
#include "console/backends/host/output_buffer.h"
#include "console/backends/host/real_clock.h"
#include "console/backends/plain/plain_frontend.h"
#include "console/backends/terminal/terminal_keyboard.h"
#include "console/core/cp437.h"

namespace console {

namespace {

constexpr std::uint64_t progressInterval_us = 250'000;

struct PlainDisplay final : Display {
  OutputBuffer output;
  std::string line;  // the current line as CP437
  std::size_t column = 0;
  bool lineDirty = false;  // changed since it was last written out
  std::uint64_t lastProgress_us = 0;
  bool anyProgressWritten = false;

  bool supportsMode(int mode) override { return mode == mode80x25; }

  void streamText(Machine&, std::string_view text) override {
    for (char c : text) {
      if (column < line.size())
        line[column] = c;
      else
        line += c;
      ++column;
    }
    lineDirty = true;
  }

  void emitLine(bool newline) {
    output.bytes += cp437ToUtf8(line);
    if (newline) output.bytes += '\n';
    lineDirty = false;
  }

  void streamControl(Machine&, StreamControl control) override {
    switch (control) {
      case StreamControl::carriageReturn:
        column = 0;
        // A progress counter returns here after every step: the coarse clock is cheap enough to read each time.
        if (lineDirty && (!anyProgressWritten || coarseMonotonic_us() - lastProgress_us >= progressInterval_us)) {
          emitLine(true);
          lastProgress_us = coarseMonotonic_us();
          anyProgressWritten = true;
        }
        break;
      case StreamControl::lineFeed:
        if (lineDirty || line.empty()) emitLine(true);
        line.clear();
        column = 0;
        lineDirty = false;
        break;
      case StreamControl::backspace:
        if (column > 0) --column;
        if (column < line.size()) line.erase(column);
        lineDirty = true;
        break;
      case StreamControl::clearToEndOfRow:
        if (column < line.size()) line.erase(column), lineDirty = true;
        break;
    }
  }

  void screenCleared(Machine&) override {
    if (lineDirty) emitLine(true);
    line.clear();
    column = 0;
    lineDirty = false;
  }

  void present(Machine&, bool urgent) override {
    // A question waits for its answer: show the unfinished line (a prompt) now.
    if (urgent && lineDirty) {
      emitLine(false);
      line.clear();
      column = 0;
    }
    output.flush();
  }

  void suspend(Machine&) override { output.flush(); }

  void finish(Machine&, int) override {
    if (lineDirty) emitLine(false);
    output.flush();
  }
};

// Keys still come from a terminal on standard input, which has no mouse for us.
struct PlainKeyboard final : Input {
  TerminalKeyboard keys;
  PlainKeyboard(int inputFd, int wakeUpFd, RealClock& clock) : keys(inputFd, wakeUpFd, clock) {}
  void takeArrived(Machine& m) override { keys.takeArrived(m); }
  void waitForInput(Machine& m, std::uint64_t deadline_us) override { keys.waitForInput(m, deadline_us); }
  bool mousePresent() override { return false; }
  bool readsFromFile(const std::string& path) override { return keys.readsFromFile(path); }
  void suspendInput() override { keys.suspendInput(); }
  void resumeInput() override { keys.resumeInput(); }
  void finishInput() override { keys.finishInput(); }
};

struct PlainFrontend final : OwnedFrontend {
  RealClock clock;
  PlainKeyboard keyboard;
  PlainDisplay display;
  explicit PlainFrontend(const DescriptorSetup& setup) : keyboard(setup.inputFd, setup.signalWakeUpFd, clock) {
    display.output.fd = setup.outputFd;
    keyboard.keys.enterRawMode();
    setEmergencyRestore(setup.outputFd, "", setup.inputFd, keyboard.keys.isTerminal(), keyboard.keys.savedSettings());
  }
  Frontend parts() override { return Frontend{&clock, &keyboard, &display, nullptr}; }
};

}  // namespace

std::unique_ptr<OwnedFrontend> makePlainFrontend(const DescriptorSetup& setup) {
  return std::make_unique<PlainFrontend>(setup);
}

}  // namespace console
