#include "console/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include "console/backends/host/emergency_restore.h"

namespace console {

namespace {

volatile std::sig_atomic_t pendingBreak = 0;
volatile std::sig_atomic_t pendingTermination = 0;
volatile std::sig_atomic_t pendingSuspend = 0;
volatile std::sig_atomic_t pendingResize = 0;
volatile std::sig_atomic_t signalArrived = 0;  // lets the frequent calls skip all of this cheaply
volatile std::sig_atomic_t breakHandled = 0;   // the program set a break handler
int wakeUpPipe[2] = {-1, -1};

void wakeUp() {
  signalArrived = 1;
  if (wakeUpPipe[1] >= 0) (void)!::write(wakeUpPipe[1], "s", 1);
}

void onBreak(int) {
  // A second break while the first one has not been seen yet means the program is stuck.
  if (pendingBreak && breakHandled) emergencyRestoreAndExit(130);
  if (pendingBreak) {
    std::signal(SIGINT, SIG_DFL);
    emergencyRestoreAndReraise(SIGINT);  // delivered when this handler returns
    return;
  }
  pendingBreak = 1;
  wakeUp();
}
void onTermination(int signal) {
  pendingTermination = signal;
  wakeUp();
}
void onSuspend(int) {
  pendingSuspend = 1;
  wakeUp();
}
void onResize(int) {
  pendingResize = 1;
  wakeUp();
}
void onCrash(int signal) { emergencyRestoreAndReraise(signal); }

void installHandler(int signal, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = flags;  // no SA_RESTART: a signal must end a wait
  if (sigaction(signal, &action, nullptr) != 0) throw std::system_error(errno, std::generic_category(), "sigaction");
}

}  // namespace

void catchProcessSignals() {
  if (wakeUpPipe[0] < 0 && ::pipe2(wakeUpPipe, O_NONBLOCK | O_CLOEXEC) != 0) wakeUpPipe[0] = wakeUpPipe[1] = -1;
  installHandler(SIGINT, onBreak);
  for (int s : {SIGTERM, SIGHUP, SIGQUIT}) installHandler(s, onTermination);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) installHandler(s, onCrash, SA_RESETHAND);
  installHandler(SIGTSTP, onSuspend);
  installHandler(SIGWINCH, onResize);
  installHandler(SIGPIPE, SIG_IGN);
}

int signalWakeUpFd() { return wakeUpPipe[0]; }

void noteBreakHandled(bool handled) { breakHandled = handled; }

PendingSignal takePendingSignal(int& signal) {
  if (!signalArrived) return PendingSignal::none;
  signalArrived = 0;
  char drain[64];
  if (wakeUpPipe[0] >= 0)
    while (::read(wakeUpPipe[0], drain, sizeof drain) > 0) {
    }
  struct Source {
    volatile std::sig_atomic_t& flag;
    PendingSignal kind;
    int number;  // 0: the flag holds the number
  };
  const Source sources[] = {{pendingTermination, PendingSignal::termination, 0},
                            {pendingBreak, PendingSignal::keyboardBreak, SIGINT},
                            {pendingSuspend, PendingSignal::suspend, SIGTSTP},
                            {pendingResize, PendingSignal::resize, SIGWINCH}};
  for (const Source& source : sources) {
    if (!source.flag) continue;
    signal = source.number ? source.number : static_cast<int>(source.flag);
    source.flag = 0;
    // Whatever is still pending after this one is taken at the next call.
    signalArrived = pendingTermination || pendingBreak || pendingSuspend || pendingResize;
    return source.kind;
  }
  return PendingSignal::none;
}

}  // namespace console
