// The plain stream backend: standard output is a pipe, a file or a log. Teletype output becomes
// plain UTF-8 lines; a line rewritten in place (a progress counter) is written a few times a second.
#include <unistd.h>

#include "console/real_backend.h"

namespace console {

namespace {

constexpr std::uint64_t progressInterval_us = 250'000;

struct PlainBackend final : RealBackend {
  std::string line;          // the current line as CP437
  std::size_t column = 0;
  bool lineDirty = false;    // changed since it was last written out
  std::uint64_t lastProgress_us = 0;
  bool anyProgressWritten = false;

  void begin() {
    openInput(input);
    enterRawMode(input);  // keys still come from a terminal on standard input
    setEmergencyRestore("", input);
  }

  bool supportsMode(int mode) override { return mode == mode80x25; }
  bool mousePresent() override { return false; }

  void streamText(Machine&, std::string_view text) override {
    for (char c : text) {
      if (column < line.size()) line[column] = c;
      else line += c;
      ++column;
    }
    lineDirty = true;
  }

  void emitLine(bool newline) {
    output += cp437ToUtf8(line);
    if (newline) output += '\n';
    lineDirty = false;
  }

  void streamControl(Machine&, char c) override {
    switch (c) {
      case '\r':
        column = 0;
        // A progress counter returns here after every step: the coarse clock is cheap enough to read each time.
        if (lineDirty && (!anyProgressWritten || coarseMonotonic_us() - lastProgress_us >= progressInterval_us)) {
          emitLine(true);
          lastProgress_us = coarseMonotonic_us();
          anyProgressWritten = true;
        }
        break;
      case '\n':
        if (lineDirty || line.empty()) emitLine(true);
        line.clear();
        column = 0;
        lineDirty = false;
        break;
      case '\b':
        if (column > 0) --column;
        if (column < line.size()) line.erase(column);
        lineDirty = true;
        break;
      case 'K':
        if (column < line.size()) line.erase(column), lineDirty = true;
        break;
      default: break;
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
    flushOutput();
  }

  void suspend(Machine&) override {
    flushOutput();
    leaveRawMode(input);
  }
  void resume(Machine&) override { enterRawMode(input); }

  void finish(Machine&, int) override {
    if (lineDirty) emitLine(false);
    flushOutput();
    leaveRawMode(input);
    activeRealBackend = nullptr;
  }
};

}  // namespace

Backend* makePlainBackend(Machine&) {
  static PlainBackend backend;
  activeRealBackend = &backend;
  backend.begin();
  installTerminalSignalHandlers();
  return &backend;
}

}  // namespace console
