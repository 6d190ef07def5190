#include "console/real_backend.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "console/backends.h"

namespace console {

RealBackend* activeRealBackend = nullptr;

namespace {

volatile std::sig_atomic_t pendingSuspend = 0;
volatile std::sig_atomic_t pendingResize = 0;

char emergencyBytes[512];
std::size_t emergencyLength = 0;
termios emergencyTermios{};
bool emergencyHasTermios = false;

void onSuspend(int) {
  pendingSuspend = 1;
  wakeUpFromSignalHandler();
}
void onResize(int) {
  pendingResize = 1;
  wakeUpFromSignalHandler();
}

void sleepFor_us(std::uint64_t duration_us) {
  timespec t{static_cast<time_t>(duration_us / 1'000'000), static_cast<long>(duration_us % 1'000'000) * 1000};
  nanosleep(&t, nullptr);
}

void writeAllBytes(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(1, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{1, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return;  // the terminal is gone: nothing to be done about output
    }
  }
}

}  // namespace

void RealBackend::spend_us(std::uint64_t duration_us) {
  owed_us += duration_us;
  if (owed_us < 2000) return;
  // A busy program is seen at the frame rate, like a waiting one.
  present(machine(), false);
  settleOwedTime();
}

void RealBackend::settleOwedTime() {
  // What is slept comes off the debt while the real clock moves on by as much: now_us() never
  // goes back, and only oversleeping moves it on.
  std::uint64_t owed = owed_us;
  std::uint64_t before = monotonic_us();
  sleepFor_us(owed);
  std::uint64_t slept = monotonic_us() - before;
  owed_us = slept >= owed ? 0 : owed - slept;
}

void RealBackend::sleepUntil(Machine& m, std::uint64_t time_us) {
  for (;;) {
    handlePendingSignals();
    std::uint64_t now = now_us();
    if (now >= time_us) return;
    if (owed_us) {
      settleOwedTime();
      continue;
    }
    std::uint64_t wake = monotonic_us() + (time_us - now);
    std::uint64_t redraw = nextWakeUp_us(m);
    if (redraw && redraw < wake) wake = redraw;
    waitForInput(input, m, wake);  // input arriving meanwhile is taken into the queues
    if (m.inputEnded || !input.isTerminal) {
      std::uint64_t at = monotonic_us();
      sleepFor_us(wake > at ? wake - at : 0);
    }
    present(m, false);  // what changed before the wait is shown during it
  }
}

void RealBackend::pumpInput(Machine& m, bool wait) {
  if (!wait) {
    pollInput(input, m, false);
    return;
  }
  if (owed_us) settleOwedTime();
  std::uint64_t wake = nextWakeUp_us(m);
  waitForInput(input, m, wake);
}

void RealBackend::flushOutput() {
  if (output.empty()) return;
  writeAllBytes(output.data(), output.size());
  output.clear();
}

void installTerminalSignalHandlers() {
  installSignalHandler(SIGTSTP, onSuspend);
  installSignalHandler(SIGWINCH, onResize);
}

void setEmergencyRestore(const std::string& bytes, const InputSource& input) {
  emergencyLength = std::min(bytes.size(), sizeof emergencyBytes);
  std::memcpy(emergencyBytes, bytes.data(), emergencyLength);
  emergencyHasTermios = input.isTerminal;
  emergencyTermios = input.savedTermios;
}

void emergencyRestoreAndExit(int code) {
  if (emergencyLength) (void)!::write(1, emergencyBytes, emergencyLength);
  if (emergencyHasTermios) tcsetattr(0, TCSANOW, &emergencyTermios);
  ::_exit(code);
}

void emergencyRestoreAndReraise(int signal) {
  if (emergencyLength) (void)!::write(1, emergencyBytes, emergencyLength);
  if (emergencyHasTermios) tcsetattr(0, TCSANOW, &emergencyTermios);
  ::raise(signal);  // the handler was reset: this ends the process as the signal would have
}

void handleTerminalSignals(Machine& m) {
  if (!activeRealBackend) return;
  if (pendingSuspend) {
    pendingSuspend = 0;
    activeRealBackend->suspend(m);
    // SIGSTOP rather than SIGTSTP: the kernel drops a default SIGTSTP in an orphaned process group.
    ::raise(SIGSTOP);  // stops here until the shell continues us
    activeRealBackend->resume(m);
  }
  if (pendingResize) {
    pendingResize = 0;
    activeRealBackend->resized(m);
  }
}

Backend* chooseBackend(Machine& m, Presentation presentation) {
  if (::isatty(1) == 1) return makeTerminalBackend(m, presentation);
  return makePlainBackend(m);
}

}  // namespace console
