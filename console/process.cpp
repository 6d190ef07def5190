// Process services: start, the one way out with its exit hooks, command words, program path and
// the signals that end, break or suspend the program.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "console/backends.h"
#include "console/machine.h"

namespace console {

namespace {

volatile std::sig_atomic_t pendingBreak = 0;
volatile std::sig_atomic_t pendingTermination = 0;
bool exiting = false;

int wakeUpPipe[2] = {-1, -1};
volatile std::sig_atomic_t signalArrived = 0;  // lets the frequent calls skip all of this cheaply

volatile std::sig_atomic_t breakHandled = 0;  // the program set a break handler

void onBreak(int) {
  // A second break while the first one has not been seen yet means the program is stuck.
  if (pendingBreak && breakHandled) emergencyRestoreAndExit(130);
  if (pendingBreak) {
    std::signal(SIGINT, SIG_DFL);
    emergencyRestoreAndReraise(SIGINT);  // delivered when this handler returns
    return;
  }
  pendingBreak = 1;
  wakeUpFromSignalHandler();
}
void onTermination(int signal) {
  pendingTermination = signal;
  wakeUpFromSignalHandler();
}
void onCrash(int signal) { emergencyRestoreAndReraise(signal); }

void installSignalHandlers() {
  if (wakeUpPipe[0] < 0 && ::pipe2(wakeUpPipe, O_NONBLOCK | O_CLOEXEC) != 0) wakeUpPipe[0] = wakeUpPipe[1] = -1;
  installSignalHandler(SIGINT, onBreak);
  for (int s : {SIGTERM, SIGHUP, SIGQUIT}) installSignalHandler(s, onTermination);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) installSignalHandler(s, onCrash, SA_RESETHAND);
  std::signal(SIGPIPE, SIG_IGN);
}

// Runs the exit hooks once and gives everything back. An exit hook that asks to exit arrives here
// again while the hooks run: then only the backend finishes, and that caller ends the process.
void leaveConsole(int code) {
  Machine& m = machine();
  if (!exiting) {
    exiting = true;
    for (auto it = m.exitHooks.rbegin(); it != m.exitHooks.rend(); ++it) (*it)();
    m.backend->present(m, true);
  }
  m.backend->finish(m, code);
  std::fflush(nullptr);
}

void finishAtExit() {
  // main returned without exitProgram: give the terminal back all the same.
  if (!exiting) leaveConsole(0);
}

// A process that stops on a signal ends by the signal itself, so that its caller sees how it ended:
// a shell running a script stops at a program that died of SIGINT, not at one that exited with 130.
[[noreturn]] void exitBySignal(int signal) {
  leaveConsole(128 + signal);
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  std::_Exit(128 + signal);
}

// A descriptor closed at start would be taken by the next file opened (the signal wake-up pipe, a
// data file), and the console would read keys from or write the screen into that file.
void openClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace

Machine& machine() {
  static Machine m = [] {
    Machine fresh;
    resetScreen(fresh.screen, mode80x25);
    loadTextModeDefaults(fresh.vga);
    fresh.backend = &defaultHeadlessBackend();
    return fresh;
  }();
  return m;
}

Console& processConsole() { return machine(); }

int finishProgram(Console&, int exitCode) {
  leaveConsole(exitCode);
  return exitCode;
}

void installBackend(Backend* backend) { machine().backend = backend; }

std::vector<std::string> splitCommandWords(int argc, char** argv) {
  std::vector<std::string> words;
  std::string word;
  for (int i = 1; i < argc; ++i) {
    for (const char* p = argv[i]; *p; ++p) {
      if (static_cast<unsigned char>(*p) <= 0x20) {
        if (!word.empty()) words.push_back(std::move(word)), word.clear();
      } else {
        word += *p;
      }
    }
    if (!word.empty()) words.push_back(std::move(word)), word.clear();
  }
  return words;
}

void start(Console& m, int argc, char** argv, Presentation presentation) {
  openClosedStandardDescriptors();
  m.words = splitCommandWords(argc, argv);
  m.arguments.assign(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  m.programPath = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argc > 0 ? argv[0] : "");
  m.screenOutputCosts = presentation == Presentation::fullScreen;
  if (m.backend != &defaultHeadlessBackend()) return;  // a test installed its headless machine
  installBackend(chooseBackend(m, presentation));
  installSignalHandlers();
  std::atexit(finishAtExit);
}

void exitProgram(Console&, int code) {
  leaveConsole(code);
  std::_Exit(code);
}

void addExitHook(Console& m, void (*hook)()) { m.exitHooks.push_back(hook); }
void setBreakHandler(Console& m, void (*handler)()) {
  m.breakHandler = handler;
  breakHandled = handler != nullptr;
}
const std::vector<std::string>& commandWords(Console& m) { return m.words; }
const std::vector<std::string>& commandArguments(Console& m) { return m.arguments; }
std::string programPath(Console& m) { return m.programPath; }

void installSignalHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = flags;  // no SA_RESTART: a signal must end a wait
  sigaction(signal, &action, nullptr);
}

int signalWakeUpFd() { return wakeUpPipe[0]; }

void wakeUpFromSignalHandler() {
  signalArrived = 1;
  if (wakeUpPipe[1] >= 0) (void)!::write(wakeUpPipe[1], "s", 1);
}

void handlePendingSignals() {
  if (!signalArrived) return;
  signalArrived = 0;
  char drain[64];
  if (wakeUpPipe[0] >= 0)
    while (::read(wakeUpPipe[0], drain, sizeof drain) > 0) {
    }
  if (pendingTermination) {
    int signal = pendingTermination;
    pendingTermination = 0;
    exitProgram(machine(), 128 + signal);
  }
  if (pendingBreak) {
    pendingBreak = 0;
    Machine& m = machine();
    if (m.breakHandler) m.breakHandler();
    else exitBySignal(SIGINT);
  }
  handleTerminalSignals(machine());
}

}  // namespace console
