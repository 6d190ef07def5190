/*
 * Runs console programs without a terminal, against scripted keys and mouse actions and a virtual
 * clock. A Script is a list of steps; the front end works through them in order whenever the
 * program presents, polls or waits, and a wait moves the clock forward instead of sleeping.
 * Streamed text, captures and speaker data gather in a Result. runProgram forks, lets the child
 * run the program, and reads the serialized Result from a pipe, so a crash or exit does not take
 * the test down. Snapshots can then be searched for text or single cells.
 */
#include "console/testing/headless.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "console/console_state.h"
#include "console/testing/headless_transport.h"
#include "support/file_io.h"

namespace console::headless {

namespace {

Snapshot takeSnapshot(const Machine& m, std::uint64_t time_us, std::string_view name);

// One object plays clock, input and display, so all three share the script position and the
// virtual time.
struct HeadlessFrontend final : OwnedFrontend, Clock, Input, Display {
  Options options;
  Script script;
  std::size_t nextStep = 0;
  // Moves only forward: by time the program spends, by sleeps and by waits for a key. Real time
  // never enters it, which makes runs repeatable.
  std::uint64_t clock_us = 0;
  int resultFd = -1;  // in a child run: where the result goes at exit
  Result result;

  Frontend parts() override { return Frontend{this, this, this, nullptr}; }

  std::uint64_t now_us() override { return clock_us; }
  // Time is added at once, so no debt builds up for settleOwedTime to work off.
  bool spend_us(std::uint64_t d) override {
    clock_us += d;
    return false;
  }
  bool settleOwedTime() override { return false; }
  long long startMillisecondsOfDay() override { return options.startMillisecondsOfDay; }
  bool supportsMode(int mode) override { return !(options.refuse40Columns && mode == mode40x25); }
  bool mousePresent() override { return options.mousePresent; }
  // A present is where new screen contents can satisfy a waitForText step, so the script is tried
  // again here.
  void present(Machine& m, bool) override { runSteps(m); }
  void streamText(Machine&, std::string_view text) override { result.output += cp437ToUtf8(text); }
  void streamControl(Machine&, StreamControl control) override {
    if (control == StreamControl::lineFeed)
      result.output += '\n';
    else if (control == StreamControl::backspace && !result.output.empty())
      result.output.pop_back();
  }

  // With a deadline the virtual clock moves on to it, stopping at the script's timed steps on the
  // way; without one it waits for a key as a person would.
  void waitForInput(Machine& m, std::uint64_t deadline_us) override {
    if (deadline_us)
      sleepUntil_us(m, deadline_us);
    else
      waitForKey(m);
  }

  void sleepUntil_us(Machine& m, std::uint64_t t) {
    runSteps(m);
    while (clock_us < t) {
      std::uint64_t next = nextTimedStep();
      // Stops at the script's next timed step if it lies strictly between now and t, otherwise
      // goes straight to t, so each pass moves the clock. From 0 to 500 with a step at 200, the
      // clock reads 200, the steps run, then it reads 500.
      clock_us = next > clock_us && next < t ? next : t;
      runSteps(m);
      checkTimeLimit(m);
    }
  }

  void takeArrived(Machine& m) override {
    runSteps(m);
    // Without the option, a finished script leaves the keyboard open but silent.
    if (nextStep >= script.steps.size() && options.endInputWhenScriptDone) m.inputEnded = true;
  }

  void waitForKey(Machine& m) {
    takeArrived(m);
    while (m.keys.codes.empty() && !m.inputEnded) {
      if (nextStep >= script.steps.size()) {
        // Needed besides the check in takeArrived, because runSteps at the end of this loop can
        // finish the script too.
        if (options.endInputWhenScriptDone) {
          m.inputEnded = true;
          break;
        }
        // Passes of one second go on until checkTimeLimit ends the input or the child process.
        clock_us += 1'000'000;  // nobody at the keyboard: time passes
      } else {
        const Step& s = script.steps[nextStep];
        // The program is blocked here and cannot change its screen, so the text would never
        // appear. The wait is recorded and the input ended instead of looping forever.
        if (s.kind == Step::Kind::waitForText) {
          result.stuckWaitingFor = cp437ToUtf8(s.bytes);
          m.inputEnded = true;
          break;
        }
        // runSteps stops only at an unmet text or time, and the text case is handled above, so the
        // current step is a waitUntil and the clock jumps to it.
        clock_us = std::max(clock_us, nextTimedStep());
      }
      runSteps(m);
      checkTimeLimit(m);
    }
  }

  // Looks at the current step only, since later ones cannot run before it; ~0 means no time is
  // known.
  std::uint64_t nextTimedStep() const {
    if (nextStep >= script.steps.size()) return ~0ull;
    const Step& s = script.steps[nextStep];
    return s.kind == Step::Kind::waitUntil ? s.time_us : ~0ull;
  }

  // Stops at the first step that is not yet met, so keys after a wait never overtake it.
  void runSteps(Machine& m) {
    while (nextStep < script.steps.size()) {
      Step& s = script.steps[nextStep];
      if (!runStep(m, s)) return;
      ++nextStep;
      scannedRevision = ~0ull;  // the next step looks at the screen afresh
    }
  }

  // Returns false when the step has to be tried again later; true moves the script on.
  bool runStep(Machine& m, Step& s) {
    switch (s.kind) {
      case Step::Kind::keys:
        for (char c : s.bytes) pushKey(m.keys, static_cast<std::uint8_t>(c));
        return true;
      case Step::Kind::mouseMove:
        mouseMoveToCell(m.mouse, m.screen.mode, s.column, s.row);
        return true;
      case Step::Kind::mousePress:
        // The pointer is moved first, so the press counts at the step's own cell.
        mouseMoveToCell(m.mouse, m.screen.mode, s.column, s.row);
        mousePress(m.mouse, s.buttons);
        return true;
      case Step::Kind::mouseRelease:
        mouseRelease(m.mouse, s.buttons);
        return true;
      case Step::Kind::waitForText:
        return screenShowsCached(m, s.bytes);
      case Step::Kind::waitUntil:
        return clock_us >= s.time_us;
      case Step::Kind::sleep:  // turns into an absolute time when it is reached
        // Changes the front end's copy of the script, so the caller's can be used again. A sleep
        // of 250'000 reached at 1'000'000 falls due at 1'250'000.
        s.kind = Step::Kind::waitUntil;
        s.time_us += clock_us;
        return clock_us >= s.time_us;
      case Step::Kind::capture:
        result.captures.push_back(takeSnapshot(m, clock_us, s.bytes));
        return true;
      case Step::Kind::endInput:
        m.inputEnded = true;
        return true;
    }
    return true;
  }

  // Looking at the screen costs a scan; it is done again only when the screen changed.
  std::uint64_t scannedRevision = ~0ull;
  bool screenShowsCached(const Machine& m, std::string_view text) {
    // This revision was already searched without success: a hit would have moved the script on and
    // reset scannedRevision.
    if (m.screen.revision == scannedRevision) return false;
    scannedRevision = m.screen.revision;
    return screenShows(m, text);
  }

  // Searches each row by itself, so text that wraps onto the next row is not found. Characters are
  // compared as the screen's raw codes, not as UTF-8.
  static bool screenShows(const Machine& m, std::string_view text) {
    for (int r = 1; r <= m.screen.rows; ++r) {
      std::string row;
      for (int c = 1; c <= m.screen.columns; ++c) row += static_cast<char>(cellAt(m.screen, c, r).character);
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }

  void checkTimeLimit(Machine& m);
  void finish(Machine& m, int exitCode) override;
};

// Copies the values out of the machine, so a capture stays as it was while the program draws on.
Snapshot takeSnapshot(const Machine& m, std::uint64_t time_us, std::string_view name) {
  Snapshot s;
  s.name = std::string(name);
  s.time_us = time_us;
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

void HeadlessFrontend::finish(Machine& m, int exitCode) {
  // Does nothing for a front end installed inside the test process, nor on a second call, since
  // the descriptor is dropped after the first.
  if (resultFd < 0) return;
  result.exitCode = exitCode;
  result.last = takeSnapshot(m, clock_us, "exit");
  result.speaker = m.speaker.timeline;
  support::writeAll(resultFd, serialize(result));
  ::close(resultFd);
  resultFd = -1;
}

// Guards against programs that wait forever in virtual time. A child run sends its result and
// exits with 124; inside the test process only the input is ended, and the caller finds timedOut
// set.
void HeadlessFrontend::checkTimeLimit(Machine& m) {
  if (clock_us < options.virtualTimeLimit_us) return;
  result.timedOut = true;
  if (resultFd >= 0) {
    finish(m, 124);
    ::_exit(124);
  }
  m.inputEnded = true;
}

}  // namespace

// ---- script building ----------------------------------------------------------------------------

namespace {
Step makeStep(Step::Kind kind, std::string bytes = {}, std::uint64_t time_us = 0) {
  Step step;
  step.kind = kind;
  step.bytes = std::move(bytes);
  step.time_us = time_us;
  return step;
}
}  // namespace

Script& Script::add(const Step& step) {
  steps.push_back(step);
  return *this;
}
Script& Script::keys(std::string_view codes) { return add(makeStep(Step::Kind::keys, std::string(codes))); }
Script& Script::key(std::uint8_t code) { return keys(std::string(1, static_cast<char>(code))); }
// The zero and the scan code go into one step, so no other step can come between them. The braces
// make a string of two characters that keeps the leading zero.
Script& Script::extended(std::uint8_t scan) { return keys(std::string{'\0', static_cast<char>(scan)}); }
Script& Script::press(int column, int row, int buttons) {
  Step step = makeStep(Step::Kind::mousePress);
  step.column = column;
  step.row = row;
  step.buttons = buttons;
  return add(step);
}
Script& Script::release(int buttons) {
  Step step = makeStep(Step::Kind::mouseRelease);
  step.buttons = buttons;
  return add(step);
}
// Two steps, but neither waits, so both run in the same pass of runSteps.
Script& Script::click(int column, int row, int buttons) { return press(column, row, buttons).release(buttons); }
Script& Script::waitFor(std::string_view text) { return add(makeStep(Step::Kind::waitForText, std::string(text))); }
// An absolute virtual time; one that has already passed is met at once.
Script& Script::at(std::uint64_t time_us) { return add(makeStep(Step::Kind::waitUntil, {}, time_us)); }
// Counts from the moment the step is reached, not from the start: after(250) stores 250'000
// microseconds.
Script& Script::after(int delay_ms) {
  return add(makeStep(Step::Kind::sleep, {}, static_cast<std::uint64_t>(delay_ms) * 1000));
}
Script& Script::capture(std::string_view name) { return add(makeStep(Step::Kind::capture, std::string(name))); }
Script& Script::endInput() { return add(makeStep(Step::Kind::endInput)); }

// ---- use ----------------------------------------------------------------------------------------

namespace {

HeadlessFrontend& installFrontend(Console& con, const Script& script, const Options& options) {
  auto frontend = std::make_unique<HeadlessFrontend>();
  frontend->options = options;
  frontend->script = script;
  // Taken before the pointer is moved away; the console owns the front end from attach on.
  HeadlessFrontend& installed = *frontend;
  // Keys, mouse and sound left from an earlier run would mix with the script's. The screen is
  // kept; runProgram resets it itself.
  con.keys = KeyQueue{};
  con.mouse = MouseDriver{};
  con.speaker = Speaker{};
  con.inputEnded = false;
  con.attach(std::move(frontend));
  return installed;
}

std::vector<std::string> programArguments(const std::vector<std::string>& args) {
  std::vector<std::string> storage = args;
  storage.insert(storage.begin(), "program");
  return storage;
}

// The pointers lead into storage, which must outlive them and stay unchanged. The closing null
// matches the argv of main and is not part of the count.
std::vector<char*> argvOf(std::vector<std::string>& storage) {
  std::vector<char*> argv;
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Runs `child` in a child process whose console writes its result into a pipe at its end.
template <typename Child>
Result runInChild(Child child) {
  int fds[2];
  Result result;
  // Without a pipe nothing is run and the caller gets a default Result.
  if (::pipe(fds) != 0) return result;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(120);  // a runaway child never hangs the test suite
    // The child must end the process itself and not return, or it would run on into the parent's
    // code below.
    child(fds[1]);
  }
  ::close(fds[1]);
  // Read to the end before waitpid: a result larger than the pipe's buffer would otherwise block
  // the child while the parent waits for it. The end comes only because the parent closed its own
  // writing end first.
  std::string data = readAll(fds[0]);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A failed read may have filled some fields, so they are all dropped.
  if (!deserialize(data, result)) result = Result{};
  // Death by a signal overrides the reported code: SIGABRT, 6, gives 134. With no data at all the
  // plain exit status is used.
  if (WIFSIGNALED(status))
    result.exitCode = 128 + WTERMSIG(status);
  else if (data.empty())
    result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace

void install(Console& con, const Script& script, const Options& options) { installFrontend(con, script, options); }

Snapshot snapshot(Console& con) { return takeSnapshot(con, con.frontend.clock->now_us(), "now"); }

Result runProgram(int (*programRun)(Console&, int, char**), const std::vector<std::string>& args, const Script& script,
                  const Options& options) {
  Console con;
  return runProgram(con, programRun, args, script, options);
}

Result runProgram(Console& con, int (*programRun)(Console&, int, char**), const std::vector<std::string>& args,
                  const Script& script, const Options& options) {
  // Everything in the lambda happens in the child's copy, so the caller's con stays as it was.
  // Leaving by _exit skips the exit handlers and static destructors inherited from the test
  // process.
  return runInChild([&](int resultFd) {
    resetScreen(con.screen, mode80x25);  // a program starts on a fresh machine, whatever the test did
    loadTextModeDefaults(con.vga);
    // Setting the descriptor is what makes finish send the result.
    installFrontend(con, script, options).resultFd = resultFd;
    std::vector<std::string> storage = programArguments(args);
    std::vector<char*> argv = argvOf(storage);
    takeCommandLine(con, static_cast<int>(storage.size()), argv.data(), options.presentation);
    int code = 0;
    try {
      code = programRun(con, static_cast<int>(storage.size()), argv.data());
    } catch (const ProgramExit& exit) {
      // A program that ends by throwing ProgramExit goes through finishProgram just like one that
      // returns its code.
      code = exit.exitCode;
    }
    ::_exit(finishProgram(con, code));
  });
}

// Positions count from 1: column 3 of row 2 is cell 82. An index past the stored cells gives a
// default Cell.
Cell cellOf(const Snapshot& s, int column, int row) {
  std::size_t i = static_cast<std::size_t>((row - 1) * 80 + (column - 1));
  return i < s.cells.size() ? s.cells[i] : Cell{};
}

// Returns the full width, trailing blanks included, in the screen's raw character codes.
std::string rowText(const Snapshot& s, int row) {
  std::string text;
  for (int c = 1; c <= s.columns; ++c) text += static_cast<char>(cellOf(s, c, row).character);
  return text;
}

// Finds text within a single row only, like the waitFor step.
bool shows(const Snapshot& s, std::string_view text) {
  for (int r = 1; r <= s.rows; ++r)
    if (rowText(s, r).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace console::headless
