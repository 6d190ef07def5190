#include "console/backends/terminal/terminal_keyboard.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace console {

namespace {
// Polls closer together than this find nothing new worth the system call.
constexpr std::uint64_t pollInterval_us = 1000;

// The mouse buttons as the driver numbers them: bit 0 left, bit 1 right, bit 2 middle.
int driverButtonMask(int reportedButton) { return reportedButton == 0 ? 1 : reportedButton == 2 ? 2 : 4; }
}  // namespace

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

TerminalKeyboard::TerminalKeyboard(int inputFd, int wakeUpFd, RealClock& clock)
    : fd_(inputFd), wakeUpFd_(wakeUpFd), clock_(clock) {
  isTerminal_ = ::isatty(fd_) == 1 && tcgetattr(fd_, &savedTermios_) == 0;
}

bool TerminalKeyboard::mousePresent() { return terminalSpeaksXtermMouse(); }

bool TerminalKeyboard::readsFromFile(const std::string& path) {
  struct stat data {};
  struct stat keyboard {};
  if (::stat(path.c_str(), &data) != 0 || ::fstat(fd_, &keyboard) != 0) return false;
  return data.st_dev == keyboard.st_dev && data.st_ino == keyboard.st_ino;
}

bool TerminalKeyboard::enterRawMode() {
  if (!isTerminal_ || rawModeOn_) return true;
  termios raw = savedTermios_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);  // ISIG stays: Ctrl-C and Ctrl-Z are signals
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) return false;  // left as it was: nothing to give back
  rawModeOn_ = true;
  return true;
}

void TerminalKeyboard::leaveRawMode() {
  if (!rawModeOn_) return;
  int result;
  do result = tcsetattr(fd_, TCSANOW, &savedTermios_);
  while (result != 0 && errno == EINTR);
  // Any other refusal means the terminal is gone (hang-up): there is nothing left to give back.
  rawModeOn_ = false;
}

void TerminalKeyboard::applyMouseEvent(Machine& m, const InputEvent& e) const {
  if (!m.mouse.present) return;
  int column = screenColumnAt(mouseLayout, m.screen, e.column);
  int row = screenRowAt(mouseLayout, m.screen, e.row);
  mouseMoveToCell(m.mouse, m.screen.mode, column, row);
  if (e.motion || e.button > 2) return;
  if (e.pressed)
    mousePress(m.mouse, driverButtonMask(e.button));
  else
    mouseRelease(m.mouse, driverButtonMask(e.button));
}

void TerminalKeyboard::deliverEvents(Machine& m) {
  if (holdEvents) return;
  for (const InputEvent& e : events_) {
    switch (e.kind) {
      case InputEvent::Kind::key:
        if (e.extended)
          pushExtendedKey(m.keys, e.code2);
        else
          pushKey(m.keys, e.code1);
        break;
      case InputEvent::Kind::mouse:
        applyMouseEvent(m, e);
        break;
      case InputEvent::Kind::focusOut:
        m.mouse.buttonsHeld = 0;
        break;  // a release outside is never seen
      case InputEvent::Kind::focusIn:
        break;
    }
  }
  events_.clear();
}

void TerminalKeyboard::readAvailable(Machine& m) {
  char buffer[4096];
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, 0);
    if (ready <= 0) break;
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      decodeInput(decoder_, std::string_view(buffer, static_cast<std::size_t>(n)), monotonic_us(), events_);
      if (static_cast<std::size_t>(n) < sizeof buffer) break;
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
    // End of file or hang-up: nothing more will ever come.
    flushPendingInput(decoder_, ~0ull >> 1, events_);
    m.inputEnded = true;
    break;
  }
}

void TerminalKeyboard::poll(Machine& m, bool force) {
  std::uint64_t now = monotonic_us();
  if (!force && now - lastPoll_us_ < pollInterval_us && !inputPending(decoder_)) return;
  lastPoll_us_ = now;
  if (!m.inputEnded) readAvailable(m);
  flushPendingInput(decoder_, monotonic_us(), events_);
  deliverEvents(m);
}

void TerminalKeyboard::waitForInput(Machine& m, std::uint64_t deadline_us) {
  std::uint64_t until = deadline_us ? clock_.monotonicAt_us(deadline_us) : 0;
  if (m.inputEnded) {
    // Nothing can arrive any more: the time passes all the same.
    std::uint64_t at = monotonic_us();
    if (until > at) sleepFor_us(until - at);
    return;
  }
  std::uint64_t now = monotonic_us();
  if (inputPending(decoder_)) {
    std::uint64_t escape = pendingDeadline_us(decoder_);
    if (!until || escape < until) until = escape;
  }
  int timeout_ms = -1;
  if (until) timeout_ms = until > now ? static_cast<int>((until - now + 999) / 1000) : 0;
  pollfd p[2] = {{fd_, POLLIN, 0}, {wakeUpFd_, POLLIN, 0}};
  ::poll(p, p[1].fd >= 0 ? 2 : 1, timeout_ms);  // a signal wakes it: the caller looks at signals and loops
  poll(m, true);
}

}  // namespace console
