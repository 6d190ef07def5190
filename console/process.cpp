// Process services: start, the ways out with their exit hooks, command words, program path, and
// what the console does about the signals that end, break or suspend the program.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "console/console_state.h"
#include "console/signals.h"

namespace console {

void leaveConsole(Console& con, int code) {
  if (!con.exiting) {
    con.exiting = true;
    for (auto it = con.exitHooks.rbegin(); it != con.exitHooks.rend(); ++it) (*it)();
    con.frontend.display->present(con, true);
  }
  if (con.frontend.audio) con.frontend.audio->close();
  con.frontend.display->finish(con, code);
  con.frontend.input->finishInput();
  std::fflush(nullptr);
}

namespace {

// A process that stops on a signal ends by the signal itself, so that its caller sees how it ended:
// a shell running a script stops at a program that died of SIGINT, not at one that exited with 130.
[[noreturn]] void endBySignal(int signal) {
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

void suspendProgram(Console& con) {
  con.frontend.display->suspend(con);
  con.frontend.input->suspendInput();
  // SIGSTOP rather than SIGTSTP: the kernel drops a default SIGTSTP in an orphaned process group.
  ::raise(SIGSTOP);  // stops here until the shell continues us
  con.frontend.input->resumeInput();
  con.frontend.display->resume(con);
}

// The break without a handler, and termination: the program unwinds to main, whose finishProgram
// gives the terminal back (and ends by the break's signal).
[[noreturn]] void endProgram(Console& con, int signal, bool bySignal) {
  if (bySignal) con.endingSignal = signal;
  throw ProgramExit{128 + signal};
}

}  // namespace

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

void takeCommandLine(Console& con, int argc, char** argv, Presentation presentation) {
  con.words = splitCommandWords(argc, argv);
  con.arguments.assign(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  con.programPath = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argc > 0 ? argv[0] : "");
  con.screenOutputCosts = presentation == Presentation::fullScreen;
}

void startOn(Console& con, int argc, char** argv, Presentation presentation, const FrontendMaker& makeFrontend,
             AudioSink* speakerAudio) {
  openClosedStandardDescriptors();
  takeCommandLine(con, argc, argv, presentation);
  catchProcessSignals();
  con.attach(
      makeFrontend(DescriptorSetup{STDIN_FILENO, STDOUT_FILENO, presentation, signalWakeUpFd(), con.startAttribute}));
  con.frontend.audio = speakerAudio;
  con.onProcessDescriptors = true;
}

void start(Console& con, int argc, char** argv, Presentation presentation, AudioSink* speakerAudio) {
  startOn(con, argc, argv, presentation, chooseFrontend, speakerAudio);
}

int finishProgram(Console& con, int exitCode) {
  leaveConsole(con, exitCode);
  if (con.endingSignal) endBySignal(con.endingSignal);
  return exitCode;
}

int runToTheEnd(Console& con, int (*program)(Console&)) {
  int exitCode = 0;
  try {
    exitCode = program(con);
  } catch (const ProgramExit& exit) {
    exitCode = exit.exitCode;
  }
  return finishProgram(con, exitCode);
}

void addExitHook(Console& con, std::function<void()> hook) { con.exitHooks.push_back(std::move(hook)); }
void setBreakHandler(Console& con, std::function<void()> handler) {
  con.breakHandler = std::move(handler);
  noteBreakHandled(static_cast<bool>(con.breakHandler));
}
const std::vector<std::string>& commandWords(Console& con) { return con.words; }
const std::vector<std::string>& commandArguments(Console& con) { return con.arguments; }
std::string programPath(Console& con) { return con.programPath; }

void handlePendingSignals(Console& con) {
  int signal = 0;
  for (PendingSignal pending; (pending = takePendingSignal(signal)) != PendingSignal::none;) {
    // While the program ends, its exit hooks run to their end: the signal ends nothing further.
    if (con.exiting) continue;
    switch (pending) {
      case PendingSignal::termination:
        endProgram(con, signal, false);
      case PendingSignal::keyboardBreak:
        if (!con.breakHandler) endProgram(con, signal, true);
        con.breakHandler();  // may throw ProgramExit: nothing of the console is left half done here
        break;
      case PendingSignal::suspend:
        if (con.onProcessDescriptors) suspendProgram(con);
        break;
      case PendingSignal::resize:
        con.frontend.display->resized(con);
        break;
      case PendingSignal::none:
        break;
    }
  }
}

}  // namespace console
