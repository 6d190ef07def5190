// The terminal backend: the emulated screen drawn into an xterm-compatible terminal.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "console/real_backend.h"
#include "console/terminal_output.h"

namespace console {

namespace {

using namespace console::literals;

constexpr std::uint64_t framePacing_us = 16'000;  // about 60 redraws a second at the most
constexpr const char* mouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?1004h";
constexpr const char* mouseOff = "\x1b[?1004l\x1b[?1006l\x1b[?1002l\x1b[?1000l";

bool environmentSays(const char* name, std::initializer_list<const char*> values) {
  const char* v = std::getenv(name);
  if (!v) return false;
  for (const char* want : values)
    if (std::strstr(v, want)) return true;
  return false;
}

bool terminalHasColour() {
  const char* term = std::getenv("TERM");
  if (!term || !*term) return false;
  for (const char* plain : {"dumb", "vt100", "vt102", "vt220", "vt52"})
    if (std::strcmp(term, plain) == 0) return false;
  return true;
}

bool terminalSpeaksXtermMouse() {
  const char* term = std::getenv("TERM");
  return terminalHasColour() && term && std::strcmp(term, "linux") != 0;
}

struct TerminalBackend final : RealBackend {
  Presentation presentation = Presentation::lineOriented;
  RendererState renderer;
  RenderTarget target;
  bool screenOwned = false;  // full screen, or a line-oriented program that cleared the screen
  bool mouseReporting = false;
  bool tooSmall = false;
  bool streamColoured = false;
  int terminalColumns = 80, terminalRows = 25;
  std::uint64_t lastPresent_us = 0;
  std::uint64_t lastRevision = ~0ull;
  bool lastBlink = true;

  void begin(Machine& m) {
    openInput(input);
    enterRawMode(input);
    target.truecolor = environmentSays("COLORTERM", {"truecolor", "24bit"});
    target.startAttribute = m.startAttribute;
    querySize();
    if (presentation == Presentation::fullScreen) {
      output += "\x1b[?1049h\x1b[0m\x1b[2J";
      screenOwned = true;
      invalidate(renderer);
    }
    updateEmergencyRestore();
    flushOutput();
  }

  std::string restoreSequence() const {
    std::string s = "\x1b[0m";
    if (mouseReporting) s += mouseOff;
    s += "\x1b[0 q\x1b[?25h";
    if (presentation == Presentation::fullScreen) s += "\x1b[?1049l";
    return s;
  }

  void updateEmergencyRestore() { setEmergencyRestore(restoreSequence(), input); }

  void querySize() {
    winsize size{};
    if (::ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      terminalColumns = size.ws_col;
      terminalRows = size.ws_row;
    }
  }

  bool supportsMode(int mode) override { return mode == mode80x25 || (mode == mode40x25 && terminalHasColour()); }

  bool mousePresent() override {
    if (!terminalSpeaksXtermMouse()) return false;
    if (!mouseReporting) {
      output += mouseOn;
      mouseReporting = true;
      updateEmergencyRestore();
      flushOutput();
    }
    return true;
  }

  void modeChanged(Machine& m) override {
    if (!screenOwned) takeScreen(m);
    output += "\x1b[0m\x1b[2J";
    invalidate(renderer);
  }

  void screenCleared(Machine& m) override {
    if (!screenOwned) takeScreen(m);
  }

  // A line-oriented program cleared the screen: from now on the terminal's top rows mirror it.
  void takeScreen(Machine&) {
    screenOwned = true;
    output += "\x1b[0m\x1b[H\x1b[2J";
    invalidate(renderer);
  }

  void streamText(Machine& m, std::string_view text) override {
    if (screenOwned) return;
    bool coloured = m.screen.attribute != m.startAttribute;
    if (coloured != streamColoured || coloured) {
      appendColourSelection(output, resolveCell(Cell{' ', m.screen.attribute}, m.vga, target, false), target.truecolor);
      streamColoured = coloured;
    }
    output += cp437ToUtf8(text);
    if (output.size() > 16384) flushOutput();
  }

  void streamControl(Machine&, char c) override {
    if (screenOwned) return;
    switch (c) {
      case '\r': output += '\r'; break;
      case '\n': output += "\r\n"; break;
      case '\b': output += "\b \b"; break;
      case 'K': output += "\x1b[K"; break;
      default: break;
    }
  }

  bool blinkingCellsShown(const Machine& m) const {
    for (int r = 1; r <= m.screen.rows; ++r)
      for (int c = 1; c <= m.screen.columns; ++c)
        if (cellAt(m.screen, c, r).attribute & 0x80) return true;
    return false;
  }

  std::uint64_t nextWakeUp_us(Machine& m) override {
    if (!screenOwned || !blinkingCellsShown(m)) return 0;
    std::uint64_t now = now_us();
    std::uint64_t nextPhase = frameStart_us((frameIndexAt(now) / 16 + 1) * 16);
    return monotonic_us() + (nextPhase - now);
  }

  void present(Machine& m, bool urgent) override {
    if (!screenOwned) {
      flushOutput();
      return;
    }
    std::uint64_t now = monotonic_us();
    if (!urgent && now - lastPresent_us < framePacing_us) return;
    bool blink = blinkPhaseVisible(now_us());
    if (m.screen.revision == lastRevision && blink == lastBlink && renderer.valid) {
      flushOutput();
      return;
    }
    lastPresent_us = now;
    lastRevision = m.screen.revision;
    lastBlink = blink;
    draw(m, blink);
    flushOutput();
  }

  void draw(Machine& m, bool blink) {
    tooSmall = terminalColumns < 80 || terminalRows < m.screen.rows;
    if (tooSmall) {
      drawEnlargeNote();
      return;
    }
    target.blinkVisible = blink;
    target.originRow = 1;
    input.mouseMapping = MouseMapping{1, m.screen.columns == 40 ? 2 : 1};
    target.showCursor = true;
    renderScreen(renderer, m.screen, m.vga, target, output);
  }

  void drawEnlargeNote() {
    invalidate(renderer);
    output += "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
    output += cp437ToUtf8("Bitte vergrößern Sie das Fenster auf 80 x 25 Zeichen."_cp);
  }

  void resized(Machine& m) override {
    querySize();
    if (!screenOwned) return;
    output += "\x1b[0m\x1b[2J";
    invalidate(renderer);
    lastRevision = ~0ull;
    present(m, true);
  }

  void suspend(Machine&) override {
    output += restoreSequence();
    flushOutput();
    leaveRawMode(input);
  }

  void resume(Machine& m) override {
    enterRawMode(input);
    if (presentation == Presentation::fullScreen) output += "\x1b[?1049h";
    if (mouseReporting) output += mouseOn;
    querySize();
    if (screenOwned) output += "\x1b[0m\x1b[2J";
    invalidate(renderer);
    lastRevision = ~0ull;
    present(m, true);
  }

  void finish(Machine& m, int) override {
    if (screenOwned && presentation == Presentation::lineOriented) {
      lastRevision = ~0ull;
      if (!tooSmall) draw(m, true);
      // Leave the shell's cursor below the last line the program wrote.
      int row = m.screen.cursorRow + (m.screen.cursorColumn > 1 ? 1 : 0);
      if (row > terminalRows) row = terminalRows;
      output += "\x1b[" + std::to_string(row) + ";1H";
    }
    output += restoreSequence();
    flushOutput();
    leaveRawMode(input);
    activeRealBackend = nullptr;
  }
};

}  // namespace

Backend* makeTerminalBackend(Machine& m, Presentation presentation) {
  static TerminalBackend backend;
  backend.presentation = presentation;
  activeRealBackend = &backend;
  backend.begin(m);
  installTerminalSignalHandlers();
  return &backend;
}

}  // namespace console
