/*
 * Runs a console program against a scripted user and a virtual clock. That clock moves when the
 * program spends time, sleeps or waits for input, so long delays pass at once. Presenting,
 * sleeping and asking for input all call runSteps, which carries out the script in order until a
 * step has to wait for text or for a time. install sets this up in the current process; runProgram
 * does so in a forked child, whose finish sends the Result back through a pipe.
 */
#include "console/headless.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "console/headless_transport.h"
#include "console/machine.h"

namespace console::headless {

namespace {

struct HeadlessBackend final : Backend {
  Options options;
  Script script;
  std::size_t nextStep = 0;
  std::uint64_t clock_us = 0;
  int resultFd = -1;  // in a child run: where the result goes at exit
  Result result;

  std::uint64_t now_us() override { return clock_us; }
  void spend_us(std::uint64_t d) override { clock_us += d; }
  long long startMillisecondsOfDay() override { return options.startMillisecondsOfDay; }
  bool supportsMode(int mode) override { return !(options.refuse40Columns && mode == mode40x25); }
  bool mousePresent() override { return options.mousePresent; }
  void present(Machine& m, bool) override { runSteps(m); }
  void streamText(Machine&, std::string_view text) override { result.output += cp437ToUtf8(text); }
  void streamControl(Machine&, char c) override {
    if (c == '\n') result.output += '\n';
    else if (c == '\b' && !result.output.empty()) result.output.pop_back();
  }

  void sleepUntil(Machine& m, std::uint64_t t) override {
    runSteps(m);
    while (clock_us < t) {
      std::uint64_t next = nextTimedStep();
      // The clock stops at a timed step on the way: going from 1000 to 2000 with a step due at
      // 1500, it halts at 1500, runs the step, then goes on to 2000. Without a timed step, next is
      // the largest value and the clock jumps straight to t.
      clock_us = next > clock_us && next < t ? next : t;
      runSteps(m);
      checkTimeLimit(m);
    }
  }

  void pumpInput(Machine& m, bool wait) override {
    runSteps(m);
    if (nextStep >= script.steps.size() && options.endInputWhenScriptDone) m.inputEnded = true;
    while (wait && m.keys.codes.empty() && !m.inputEnded) {
      if (nextStep >= script.steps.size()) {
        if (options.endInputWhenScriptDone) { m.inputEnded = true; break; }
        clock_us += 1'000'000;  // nobody at the keyboard: time passes
      } else {
        const Step& s = script.steps[nextStep];
        // Only more output could satisfy this step, yet the program is waiting for a key. Neither
        // side can go on, so the missing text is noted and input ends.
        if (s.kind == Step::Kind::waitForText) {
          result.stuckWaitingFor = cp437ToUtf8(s.bytes);
          m.inputEnded = true;
          break;
        }
        // runSteps stops only at a text or a time step, so this one has a time and the clock can
        // jump to it.
        clock_us = std::max(clock_us, nextTimedStep());
      }
      runSteps(m);
      checkTimeLimit(m);
    }
  }

  std::uint64_t nextTimedStep() const {
    if (nextStep >= script.steps.size()) return ~0ull;
    const Step& s = script.steps[nextStep];
    return s.kind == Step::Kind::waitUntil ? s.time_us : ~0ull;
  }

  void runSteps(Machine& m) {
    while (nextStep < script.steps.size()) {
      Step& s = script.steps[nextStep];
      if (!runStep(m, s)) return;
      ++nextStep;
      scannedRevision = ~0ull;  // the next step looks at the screen afresh
    }
  }

  bool runStep(Machine& m, Step& s) {
    switch (s.kind) {
      case Step::Kind::keys:
        // Bytes go in unchanged, so the zero and scan code from extended() form the same pair that
        // pushExtendedKey makes.
        for (char c : s.bytes) pushKey(m.keys, static_cast<std::uint8_t>(c));
        return true;
      case Step::Kind::mouseMove: mouseMoveToCell(m.mouse, m.screen.mode, s.column, s.row); return true;
      case Step::Kind::mousePress:
        mouseMoveToCell(m.mouse, m.screen.mode, s.column, s.row);
        mousePress(m.mouse, s.buttons);
        return true;
      case Step::Kind::mouseRelease: mouseRelease(m.mouse, s.buttons); return true;
      case Step::Kind::waitForText: return screenShowsCached(m, s.bytes);
      case Step::Kind::waitUntil: return clock_us >= s.time_us;
      case Step::Kind::sleep:  // turns into an absolute time when it is reached
        // The step is rewritten in the backend's own copy of the script. Left as a sleep, it would
        // start its delay again on every retry; after(50) reached at 200000 us becomes a wait
        // until 250000.
        s.kind = Step::Kind::waitUntil;
        s.time_us += clock_us;
        return clock_us >= s.time_us;
      case Step::Kind::capture: result.captures.push_back(takeSnapshot(m, s.bytes)); return true;
      case Step::Kind::endInput: m.inputEnded = true; return true;
    }
    return true;
  }

  // Looking at the screen costs a scan; it is done again only when the screen changed.
  std::uint64_t scannedRevision = ~0ull;
  bool screenShowsCached(const Machine& m, std::string_view text) {
    // An unchanged screen was already searched without success, since a hit would have moved on to
    // the next step and reset scannedRevision.
    if (m.screen.revision == scannedRevision) return false;
    scannedRevision = m.screen.revision;
    return screenShows(m, text);
  }

  // Compares raw character codes one row at a time: the text must be CP437, and text wrapped over
  // two rows is not found.
  static bool screenShows(const Machine& m, std::string_view text) {
    for (int r = 1; r <= m.screen.rows; ++r) {
      std::string row;
      for (int c = 1; c <= m.screen.columns; ++c) row += static_cast<char>(cellAt(m.screen, c, r).character);
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }

  Snapshot takeSnapshot(const Machine& m, std::string_view name) const;
  void checkTimeLimit(Machine& m);
  void finish(Machine& m, int exitCode) override;
};

HeadlessBackend* activeHeadless = nullptr;

Snapshot HeadlessBackend::takeSnapshot(const Machine& m, std::string_view name) const {
  Snapshot s;
  s.name = std::string(name);
  s.time_us = clock_us;
  s.mode = m.screen.mode;
  s.columns = m.screen.columns;
  s.rows = m.screen.rows;
  s.cells.assign(m.screen.cells.begin(), m.screen.cells.end());
  s.cursorColumn = m.screen.cursorColumn;
  s.cursorRow = m.screen.cursorRow;
  s.window = m.screen.window;
  s.attribute = m.screen.attribute;
  s.cursor = m.screen.cursor;
  s.paletteRegisters = m.vga.paletteRegisters;
  s.colourTable = m.vga.colourTable;
  s.mousePointerVisible = m.mouse.pointerVisible;
  return s;
}

void HeadlessBackend::finish(Machine& m, int exitCode) {
  // Without a pipe there is no one to send to; setting resultFd to -1 after sending also makes a
  // second call do nothing.
  if (resultFd < 0) return;
  result.exitCode = exitCode;
  result.last = takeSnapshot(m, "exit");
  result.speaker = m.speaker.timeline;
  writeAll(resultFd, serialize(result));
  ::close(resultFd);
  resultFd = -1;
}

void HeadlessBackend::checkTimeLimit(Machine& m) {
  if (clock_us < options.virtualTimeLimit_us) return;
  result.timedOut = true;
  // In a child the run ends here with code 124, bypassing the exit hooks. In the test's own
  // process the program can't be stopped like that, so it is told that input has ended.
  if (resultFd >= 0) {
    finish(m, 124);
    ::_exit(124);
  }
  m.inputEnded = true;
}


}  // namespace

// ---- script building ----------------------------------------------------------------------------

Script& Script::keys(std::string_view codes) {
  Step s;
  s.bytes = std::string(codes);
  steps.push_back(s);
  return *this;
}
Script& Script::key(std::uint8_t code) { return keys(std::string(1, static_cast<char>(code))); }
Script& Script::extended(std::uint8_t scan) {
  // The braces build a string of two bytes; a C string would end at the zero.
  return keys(std::string{'\0', static_cast<char>(scan)});
}
Script& Script::press(int column, int row, int buttons) {
  Step s;
  s.kind = Step::Kind::mousePress;
  s.column = column; s.row = row; s.buttons = buttons;
  steps.push_back(s);
  return *this;
}
Script& Script::release(int buttons) {
  Step s;
  s.kind = Step::Kind::mouseRelease;
  s.buttons = buttons;
  steps.push_back(s);
  return *this;
}
// Both steps run in one pass, so the program sees the click through buttonsSinceRead, not through
// buttonsHeld.
Script& Script::click(int column, int row, int buttons) { return press(column, row, buttons).release(buttons); }
Script& Script::waitFor(std::string_view text) {
  Step s;
  s.kind = Step::Kind::waitForText;
  s.bytes = std::string(text);
  steps.push_back(s);
  return *this;
}
Script& Script::at(std::uint64_t time_us) {
  Step s;
  s.kind = Step::Kind::waitUntil;
  s.time_us = time_us;
  steps.push_back(s);
  return *this;
}
Script& Script::after(int delay_ms) {
  Step s;
  s.kind = Step::Kind::sleep;
  s.time_us = static_cast<std::uint64_t>(delay_ms) * 1000;
  steps.push_back(s);
  return *this;
}
Script& Script::capture(std::string_view name) {
  Step s;
  s.kind = Step::Kind::capture;
  s.bytes = std::string(name);
  steps.push_back(s);
  return *this;
}
Script& Script::endInput() {
  Step s;
  s.kind = Step::Kind::endInput;
  steps.push_back(s);
  return *this;
}

// ---- use ----------------------------------------------------------------------------------------

void install(const Script& script, const Options& options) {
  static HeadlessBackend backend;
  backend.options = options;
  backend.script = script;
  backend.nextStep = 0;
  backend.clock_us = 0;
  backend.scannedRevision = ~0ull;
  backend.result = Result{};
  activeHeadless = &backend;
  Machine& m = machine();
  // Keys, mouse and speaker left from an earlier run are cleared, but the screen stays as it is;
  // runProgram resets it separately.
  m.keys = KeyQueue{};
  m.mouse = MouseDriver{};
  m.speaker = Speaker{};
  m.inputEnded = false;
  installBackend(&backend);
}

Snapshot snapshot() {
  static HeadlessBackend probe;
  // takeSnapshot reads all but the time from the machine, so a backend that never runs will do;
  // time_us is that backend's clock, 0.
  return probe.takeSnapshot(machine(), "now");
}

Result runProgram(int (*programMain)(int, char**), const std::vector<std::string>& args, const Script& script,
                  const Options& options) {
  int fds[2];
  Result result;
  if (::pipe(fds) != 0) return result;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    Machine& m = machine();
    resetScreen(m.screen, mode80x25);  // a program starts on a fresh machine, whatever the test did
    loadTextModeDefaults(m.vga);
    install(script, options);
    activeHeadless->resultFd = fds[1];
    std::vector<std::string> storage = args;
    storage.insert(storage.begin(), "program");
    std::vector<char*> argv;
    // Pointers are taken only after the insert, which can move the strings, and storage has to
    // outlive programMain.
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::alarm(120);  // a runaway child never hangs the test suite
    int code = programMain(static_cast<int>(storage.size()), argv.data());
    exitProgram(code);
  }
  ::close(fds[1]);
  // Reading comes before waitpid: a child whose result is larger than the pipe's buffer blocks in
  // its write until someone reads. The parent's own write end is closed first, or end of file
  // would never come.
  std::string data = readAll(fds[0]);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!deserialize(data, result)) result = Result{};
  // Death by a signal overrides the code in the result: SIGALRM, 14, gives 142. With no data at
  // all, the plain exit status is used.
  if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  else if (data.empty()) result.exitCode = WEXITSTATUS(status);
  return result;
}

Cell cellOf(const Snapshot& s, int column, int row) {
  std::size_t i = static_cast<std::size_t>((row - 1) * 80 + (column - 1));
  return i < s.cells.size() ? s.cells[i] : Cell{};
}

// The codes stay CP437, so the text given to shows() has to be CP437 too.
std::string rowText(const Snapshot& s, int row) {
  std::string text;
  for (int c = 1; c <= s.columns; ++c) text += static_cast<char>(cellOf(s, c, row).character);
  return text;
}

bool shows(const Snapshot& s, std::string_view text) {
  for (int r = 1; r <= s.rows; ++r)
    if (rowText(s, r).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace console::headless

namespace console {

// Without start(), a program or test runs on this: a virtual clock and no input.
Backend& defaultHeadlessBackend() {
  static headless::HeadlessBackend backend;
  return backend;
}

}  // namespace console
