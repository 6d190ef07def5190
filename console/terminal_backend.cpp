// The terminal backend: the emulated screen drawn into an xterm-compatible terminal.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/real_backend.h"
#include "console/terminal_output.h"

namespace console {

namespace {

constexpr std::uint64_t framePacing_us = 16'000;  // about 60 redraws a second at the most
// Reports presses and releases (1000), motion with a button held (1002) and focus changes (1004),
// with coordinates in the SGR form (1006). mouseOff must undo each mode set here.
constexpr const char* mouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?1004h";
constexpr const char* mouseOff = "\x1b[?1004l\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// True when the variable contains one of the values as a substring; an unset variable matches
// nothing.
bool environmentSays(const char* name, std::initializer_list<const char*> values) {
  const char* v = std::getenv(name);
  if (!v) return false;
  for (const char* want : values)
    if (std::strstr(v, want)) return true;
  return false;
}

// A missing or empty TERM counts as colourless. Names are compared whole, so "vt100" is refused
// while a longer name that starts with it passes.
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

// Starts either owning the screen or streaming text as the program writes it. Once screenOwned is
// set it stays set: the stream calls then do nothing and draw() alone shows the program's screen.
struct TerminalBackend final : RealBackend {
  Presentation presentation = Presentation::lineOriented;
  RendererState renderer;
  RenderTarget target;
  bool screenOwned = false;  // full screen, or a line-oriented program that cleared the screen
  bool mouseReporting = false;
  // Set while the screen does not fit; the first draw that fits again clears the note and takes in
  // the keys that waited.
  bool tooSmall = false;
  std::string noteShown;  // the note the terminal shows now, empty when none
  // Whether the last streamed chunk was coloured, so that going back to the start attribute sends
  // its colours once.
  bool streamColoured = false;
  // These sizes hold until querySize gets a usable answer.
  int terminalColumns = 80, terminalRows = 25;
  TerminalLayout layout;  // as last drawn
  int viewportTop = 1;
  std::uint64_t lastPresent_us = 0;
  std::uint64_t redrawDue_us = 0;  // a change held back by the frame pacing is drawn then; 0 = none
  // The value ~0 means that no revision counts as drawn.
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
    // Registered before the flush, so the way back is known before the terminal is sent the switch
    // to the alternate screen. It must also follow openInput and enterRawMode, because it copies
    // the saved settings out of input.
    updateEmergencyRestore();
    flushOutput();
  }

  // Builds the bytes from the current state without changing it: mouseReporting stays set over a
  // suspend, and resume can switch the mouse on again.
  std::string restoreSequence() const {
    std::string s = "\x1b[0m";
    if (mouseReporting) s += mouseOff;
    s += "\x1b[0 q\x1b[?25h";
    if (presentation == Presentation::fullScreen) s += "\x1b[?1049l";
    return s;
  }

  // Needed after each change of mouseReporting, since the restore bytes depend on it.
  void updateEmergencyRestore() { setEmergencyRestore(restoreSequence(), input); }

  void querySize() {
    winsize size{};
    // A failed call or a zero size keeps the previous values, so both dimensions stay at least 1,
    // as the clamp in finish needs.
    if (::ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      terminalColumns = size.ws_col;
      terminalRows = size.ws_row;
    }
  }

  bool supportsMode(int mode) override { return mode == mode80x25 || (mode == mode40x25 && terminalHasColour()); }

  bool mousePresent() override { return terminalSpeaksXtermMouse(); }

  void updateMouseReporting(Machine& m) {
    bool wanted = m.mouse.present && mouseInUse(m.mouse, now_us());
    // Only a change sends bytes; they wait in output until present flushes them.
    if (wanted == mouseReporting) return;
    output += wanted ? mouseOn : mouseOff;
    mouseReporting = wanted;
    if (!wanted) m.mouse.buttonsHeld = 0;  // a release would no longer be reported
    updateEmergencyRestore();
  }

  // Forget what the terminal shows and blank it: the next draw sends everything.
  void clearTerminal() {
    // Attributes are reset first because many terminals clear with the current background colour.
    output += "\x1b[0m\x1b[H\x1b[2J";
    invalidate(renderer);
    noteShown.clear();
    lastRevision = ~0ull;
  }

  void modeChanged(Machine& m) override {
    if (!screenOwned) takeScreen(m);
    clearTerminal();
  }

  void screenCleared(Machine& m) override {
    if (!screenOwned) takeScreen(m);
  }

  // A line-oriented program cleared the screen: from now on the terminal's top rows mirror it.
  void takeScreen(Machine&) {
    screenOwned = true;
    clearTerminal();
  }

  void streamText(Machine& m, std::string_view text) override {
    if (screenOwned) return;
    bool coloured = m.screen.attribute != m.startAttribute;
    // A coloured chunk always sends its selection, as it may differ from the previous colour. With
    // start attribute 7, chunks in 7, 12, 14, 7, 7 send one before 12, before 14 and before the
    // first 7 after them.
    if (coloured != streamColoured || coloured) {
      appendColourSelection(output, resolveCell(Cell{' ', m.screen.attribute}, m.vga, target, false), target.truecolor);
      streamColoured = coloured;
    }
    output += cp437ToUtf8(text);
    // Keeps a long stream from piling up in memory; shorter output waits for the next present.
    if (output.size() > 16384) flushOutput();
  }

  void streamControl(Machine&, char c) override {
    if (screenOwned) return;
    switch (c) {
      case '\r': output += '\r'; break;
      // The carriage return is sent along, so the next line starts at the left edge whatever the
      // terminal settings do with a line feed.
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

  // Returns the earliest of the held-back redraw, the end of mouse reporting and the next blink
  // change. redrawDue_us is already on the monotonic clock; the other two are machine times and
  // are converted, a past one becoming "now".
  std::uint64_t nextWakeUp_us(Machine& m) override {
    std::uint64_t wake = redrawDue_us;
    auto atMachineTime = [&](std::uint64_t at_us) {
      std::uint64_t now = now_us(), real = monotonic_us() + (at_us > now ? at_us - now : 0);
      if (!wake || real < wake) wake = real;
    };
    if (mouseReporting && !m.mouse.pointerVisible && m.mouse.lastRead_us != ~0ull)
      atMachineTime(m.mouse.lastRead_us + mouseInUseAfterRead_us);
    // The blink phase is taken in groups of 16 frames: at frame 35 the next change is at (35 / 16
    // + 1) * 16 = 48.
    if (screenOwned && blinkingCellsShown(m)) atMachineTime(frameStart_us((frameIndexAt(now_us()) / 16 + 1) * 16));
    return wake;
  }

  // Pacing merges changes, never loses them: one held back is drawn when its frame comes, also
  // when the program sleeps or is busy meanwhile.
  void present(Machine& m, bool urgent) override {
    updateMouseReporting(m);
    if (!screenOwned) {
      flushOutput();
      return;
    }
    // Checked first and cheaply: a busy program (the converter's progress) calls this very often.
    std::uint64_t now = monotonic_us();
    // With the last draw at 100'000 and now at 105'000, the change is held until 116'000, which
    // nextWakeUp_us then reports to the waiting loop.
    if (!urgent && now - lastPresent_us < framePacing_us) {
      redrawDue_us = lastPresent_us + framePacing_us;
      flushOutput();
      return;
    }
    redrawDue_us = 0;
    bool blink = blinkPhaseVisible(now_us());
    // Nothing visible changed. lastPresent_us is left alone, so the next real change is not held
    // back on account of this call.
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

  // While the note shows, keys and clicks wait: nobody can see what they would answer.
  void draw(Machine& m, bool blink) {
    TerminalLayout next = layoutFor(m.screen, terminalColumns, terminalRows,
                                    presentation == Presentation::fullScreen, viewportTop);
    if (!next.fits) {
      // The same note is not sent again; clearTerminal empties noteShown, so after a resize it is.
      if (noteShown != next.note) drawNote(next.note);
      tooSmall = true;
      input.holdEvents = true;
      return;
    }
    bool keysWaited = tooSmall;
    // A moved or resized layout would leave old cells outside the new picture, hence the full
    // clear.
    if (tooSmall || next != layout) clearTerminal();
    tooSmall = false;
    layout = next;
    target.layout = next;
    target.blinkVisible = blink;
    target.showCursor = true;
    // Input gets the layout just drawn, so that mouse positions are read against what the user
    // sees.
    input.mouseLayout = next;
    renderScreen(renderer, m.screen, m.vga, target, output);
    input.holdEvents = false;
    // Comes after holdEvents is released, otherwise the waiting keys would stay held.
    if (keysWaited) pollInput(input, m, true);
  }

  void drawNote(const std::string& note) {
    clearTerminal();
    output += "\x1b[?25l";
    output += cp437ToUtf8(note);
    // Must follow clearTerminal, which empties it.
    noteShown = note;
  }

  void resized(Machine& m) override {
    querySize();
    if (!screenOwned) return;
    clearTerminal();
    // Urgent, so that the blanked terminal is not left empty for the rest of a frame.
    present(m, true);
  }

  void suspend(Machine&) override {
    output += restoreSequence();
    flushOutput();
    // The restore bytes go out first; handleTerminalSignals stops the process right after this
    // returns.
    leaveRawMode(input);
  }

  void resume(Machine& m) override {
    enterRawMode(input);
    if (presentation == Presentation::fullScreen) output += "\x1b[?1049h";
    if (mouseReporting) output += mouseOn;
    // The window may have changed size while the process was stopped.
    querySize();
    if (screenOwned) clearTerminal();
    invalidate(renderer);
    present(m, true);
  }

  void finish(Machine& m, int) override {
    if (screenOwned && presentation == Presentation::lineOriented) {
      lastRevision = ~0ull;
      // Draws directly, past the pacing in present, and with blinking cells visible so that they
      // do not vanish from the final picture.
      draw(m, true);
      // Leave the shell's cursor below the last line the program wrote.
      int row = tooSmall ? 2 : layout.originRow + m.screen.cursorRow - 1 + (m.screen.cursorColumn > 1 ? 1 : 0);
      // With originRow 1 and the cursor in row 5, column 3, the row is 6; in column 1 it is 5, as
      // that line is still empty. The clamp keeps it on the terminal.
      row = std::clamp(row, 1, terminalRows);
      output += "\x1b[" + std::to_string(row) + ";1H";
    }
    output += restoreSequence();
    flushOutput();
    leaveRawMode(input);
    // From here on handleTerminalSignals does nothing.
    activeRealBackend = nullptr;
  }
};

}  // namespace

// The backend is static, so the returned pointer stays valid until the process ends and must not
// be deleted. The presentation has to be set before begin, which picks the screen and the restore
// bytes by it.
Backend* makeTerminalBackend(Machine& m, Presentation presentation) {
  static TerminalBackend backend;
  backend.presentation = presentation;
  activeRealBackend = &backend;
  backend.begin(m);
  installTerminalSignalHandlers();
  return &backend;
}

}  // namespace console
