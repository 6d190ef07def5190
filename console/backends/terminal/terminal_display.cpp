// The terminal front end: the emulated screen drawn into an xterm-compatible terminal, keys and
// mouse from the terminal, the real clock.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/backends/host/emergency_restore.h"
#include "console/backends/host/output_buffer.h"
#include "console/backends/terminal/terminal_frontend.h"
#include "console/backends/terminal/terminal_keyboard.h"
#include "console/backends/terminal/terminal_output.h"
#include "console/core/cp437.h"

namespace console {

namespace {

constexpr std::uint64_t framePacing_us = 16'000;  // about 60 redraws a second at the most
constexpr std::size_t streamFlushSize = 16384;    // teletype text is written out in pieces of this
constexpr const char* mouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?1004h";
constexpr const char* mouseOff = "\x1b[?1004l\x1b[?1006l\x1b[?1002l\x1b[?1000l";

bool environmentSays(const char* name, std::initializer_list<const char*> values) {
  const char* v = std::getenv(name);
  if (!v) return false;
  for (const char* want : values)
    if (std::strstr(v, want)) return true;
  return false;
}

}  // namespace

class TerminalDisplay final : public Display {
 public:
  TerminalDisplay(const DescriptorSetup& setup, RealClock& clock, TerminalKeyboard& keyboard)
      : presentation(setup.presentation), clock(clock), keyboard(keyboard) {
    output.fd = setup.outputFd;
    target.startAttribute = setup.startAttribute;
  }

  Presentation presentation;
  RealClock& clock;
  TerminalKeyboard& keyboard;
  OutputBuffer output;
  RendererState renderer;
  RenderTarget target;
  bool screenOwned = false;  // full screen, or a line-oriented program that cleared the screen
  bool mouseReporting = false;
  bool tooSmall = false;
  std::string noteShown;  // the note the terminal shows now, empty when none
  bool streamColoured = false;
  int terminalColumns = 80, terminalRows = 25;
  TerminalLayout layout;  // as last drawn
  int viewportTop = 1;
  std::uint64_t lastPresent_us = 0;
  std::uint64_t redrawDue_us = 0;  // a change held back by the frame pacing is drawn then; 0 = none
  std::uint64_t lastRevision = ~0ull;
  bool lastBlink = true;

  void begin() {
    keyboard.enterRawMode();
    target.truecolor = environmentSays("COLORTERM", {"truecolor", "24bit"});
    querySize();
    if (presentation == Presentation::fullScreen) {
      output.bytes += "\x1b[?1049h\x1b[0m\x1b[2J";
      screenOwned = true;
      invalidate(renderer);
    }
    updateEmergencyRestore();
    output.flush();
  }

  std::string restoreSequence() const {
    std::string s = "\x1b[0m";
    if (mouseReporting) s += mouseOff;
    s += "\x1b[0 q\x1b[?25h";
    if (presentation == Presentation::fullScreen) s += "\x1b[?1049l";
    return s;
  }

  void updateEmergencyRestore() {
    setEmergencyRestore(output.fd, restoreSequence(), keyboard.fd(), keyboard.isTerminal(), keyboard.savedSettings());
  }

  void querySize() {
    winsize size{};
    if (::ioctl(output.fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      terminalColumns = size.ws_col;
      terminalRows = size.ws_row;
    }
  }

  bool supportsMode(int mode) override { return mode == mode80x25 || (mode == mode40x25 && terminalHasColour()); }

  void updateMouseReporting(Machine& m) {
    bool wanted = m.mouse.present && mouseInUse(m.mouse, clock.now_us());
    if (wanted == mouseReporting) return;
    output.bytes += wanted ? mouseOn : mouseOff;
    mouseReporting = wanted;
    if (!wanted) m.mouse.buttonsHeld = 0;  // a release would no longer be reported
    updateEmergencyRestore();
  }

  // Forget what the terminal shows and blank it: the next draw sends everything.
  void clearTerminal() {
    output.bytes += "\x1b[0m\x1b[H\x1b[2J";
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
    if (coloured != streamColoured || coloured) {
      appendColourSelection(output.bytes, resolveCell(Cell{' ', m.screen.attribute}, m.vga, target, false),
                            target.truecolor);
      streamColoured = coloured;
    }
    output.bytes += cp437ToUtf8(text);
    if (output.bytes.size() > streamFlushSize) output.flush();
  }

  void streamControl(Machine&, StreamControl control) override {
    if (screenOwned) return;
    switch (control) {
      case StreamControl::carriageReturn:
        output.bytes += '\r';
        break;
      case StreamControl::lineFeed:
        output.bytes += "\r\n";
        break;
      case StreamControl::backspace:
        output.bytes += "\b \b";
        break;
      case StreamControl::clearToEndOfRow:
        output.bytes += "\x1b[K";
        break;
    }
  }

  bool blinkingCellsShown(const Machine& m) const {
    for (int r = 1; r <= m.screen.rows; ++r)
      for (int c = 1; c <= m.screen.columns; ++c)
        if (blinks(cellAt(m.screen, c, r).attribute)) return true;
    return false;
  }

  // On the machine's clock: a redraw held back by the pacing, the mouse reporting to switch off,
  // the blink phase to turn.
  std::uint64_t nextWakeUp_us(Machine& m) override {
    std::uint64_t now = clock.now_us(), wake = 0;
    auto wakeAt = [&](std::uint64_t at_us) {
      if (!wake || at_us < wake) wake = at_us;
    };
    if (redrawDue_us) {
      std::uint64_t real = monotonic_us();
      wakeAt(now + (redrawDue_us > real ? redrawDue_us - real : 0));
    }
    if (mouseReporting && !m.mouse.pointerVisible && m.mouse.lastRead_us != ~0ull)
      wakeAt(m.mouse.lastRead_us + mouseInUseAfterRead_us);
    if (screenOwned && blinkingCellsShown(m))
      wakeAt(frameStart_us((frameIndexAt(now) / blinkFrames + 1) * blinkFrames));
    return wake;
  }

  // Pacing merges changes, never loses them: one held back is drawn when its frame comes, also
  // when the program sleeps or is busy meanwhile.
  void present(Machine& m, bool urgent) override {
    updateMouseReporting(m);
    if (!screenOwned) {
      output.flush();
      return;
    }
    // Checked first and cheaply: a busy program (the converter's progress) calls this very often.
    std::uint64_t now = monotonic_us();
    if (!urgent && now - lastPresent_us < framePacing_us) {
      redrawDue_us = lastPresent_us + framePacing_us;
      output.flush();
      return;
    }
    redrawDue_us = 0;
    bool blink = blinkPhaseVisible(clock.now_us());
    if (m.screen.revision == lastRevision && blink == lastBlink && renderer.valid) {
      output.flush();
      return;
    }
    lastPresent_us = now;
    lastRevision = m.screen.revision;
    lastBlink = blink;
    draw(m, blink);
    output.flush();
  }

  // While the note shows, keys and clicks wait: nobody can see what they would answer.
  void draw(Machine& m, bool blink) {
    TerminalLayout next =
        layoutFor(m.screen, terminalColumns, terminalRows, presentation == Presentation::fullScreen, viewportTop);
    if (!next.fits) {
      if (noteShown != next.note) drawNote(next.note);
      tooSmall = true;
      keyboard.holdEvents = true;
      return;
    }
    bool keysWaited = tooSmall;
    if (tooSmall || next != layout) clearTerminal();
    tooSmall = false;
    layout = next;
    target.layout = next;
    target.blinkVisible = blink;
    target.showCursor = true;
    keyboard.mouseLayout = next;
    renderScreen(renderer, m.screen, m.vga, target, output.bytes);
    keyboard.holdEvents = false;
    if (keysWaited) keyboard.poll(m, true);
  }

  void drawNote(const std::string& note) {
    clearTerminal();
    output.bytes += "\x1b[?25l";
    output.bytes += cp437ToUtf8(note);
    noteShown = note;
  }

  void resized(Machine& m) override {
    querySize();
    if (!screenOwned) return;
    clearTerminal();
    present(m, true);
  }

  void suspend(Machine&) override {
    output.bytes += restoreSequence();
    output.flush();
  }

  void resume(Machine& m) override {
    if (presentation == Presentation::fullScreen) output.bytes += "\x1b[?1049h";
    if (mouseReporting) output.bytes += mouseOn;
    querySize();
    if (screenOwned) clearTerminal();
    invalidate(renderer);
    present(m, true);
  }

  void finish(Machine& m, int) override {
    if (screenOwned && presentation == Presentation::lineOriented) {
      lastRevision = ~0ull;
      draw(m, true);
      // Leave the shell's cursor below the last line the program wrote.
      int row = tooSmall ? 2 : layout.originRow + m.screen.cursorRow - 1 + (m.screen.cursorColumn > 1 ? 1 : 0);
      row = std::clamp(row, 1, terminalRows);
      output.bytes += "\x1b[" + std::to_string(row) + ";1H";
    }
    output.bytes += restoreSequence();
    output.flush();
  }
};

namespace {

struct TerminalFrontend final : OwnedFrontend {
  RealClock clock;
  TerminalKeyboard keyboard;
  TerminalDisplay display;
  explicit TerminalFrontend(const DescriptorSetup& setup)
      : keyboard(setup.inputFd, setup.signalWakeUpFd, clock), display(setup, clock, keyboard) {
    display.begin();
  }
  Frontend parts() override { return Frontend{&clock, &keyboard, &display, nullptr}; }
};

}  // namespace

std::unique_ptr<OwnedFrontend> makeTerminalFrontend(const DescriptorSetup& setup) {
  return std::make_unique<TerminalFrontend>(setup);
}

}  // namespace console
