/*
 * Turns the bytes on standard input into key codes and mouse state for the machine. pollInput and
 * waitForInput share one path: readAvailable feeds the decoder, flushPendingInput settles a
 * sequence whose time has run out, and deliverEvents passes the collected events on. openInput has
 * to come before enterRawMode, which builds on the settings saved there, as leaveRawMode does to
 * restore them.
 */
#include "console/input_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace console {

std::uint64_t monotonic_us() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);  // served from the vDSO: no system call
  return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(t.tv_nsec) / 1000;
}

std::uint64_t coarseMonotonic_us() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(t.tv_nsec) / 1000;
}

long long localMillisecondsOfDay() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  std::time_t seconds = t.tv_sec;
  std::tm local{};
  localtime_r(&seconds, &local);
  return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + t.tv_nsec / 1'000'000;
}

void openInput(InputSource& in) {
  in.fd = 0;
  in.isTerminal = ::isatty(0) == 1;
  if (in.isTerminal) tcgetattr(0, &in.savedTermios);
}

void enterRawMode(InputSource& in) {
  if (!in.isTerminal || in.rawModeOn) return;
  termios raw = in.savedTermios;
  // Without ICRNL, Enter arrives as 13 instead of 10; without IXON, Ctrl-S and Ctrl-Q reach the
  // program instead of stopping and restarting output.
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);  // ISIG stays: Ctrl-C and Ctrl-Z are signals
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(in.fd, TCSANOW, &raw);
  in.rawModeOn = true;
}

void leaveRawMode(InputSource& in) {
  if (!in.rawModeOn) return;
  tcsetattr(in.fd, TCSANOW, &in.savedTermios);
  in.rawModeOn = false;
}

namespace {

void applyMouseEvent(const InputSource& in, Machine& m, const InputEvent& e) {
  if (!m.mouse.present) return;
  int column = screenColumnAt(in.mouseLayout, m.screen, e.column);
  int row = screenRowAt(in.mouseLayout, m.screen, e.row);
  mouseMoveToCell(m.mouse, m.screen.mode, column, row);
  if (e.motion || e.button > 2) return;
  // Reports number the buttons 0, 1, 2, while the driver's masks for them are 1, 4, 2.
  int mask = e.button == 0 ? 1 : e.button == 2 ? 2 : 4;
  if (e.pressed) mousePress(m.mouse, mask);
  else mouseRelease(m.mouse, mask);
}

void deliverEvents(InputSource& in, Machine& m) {
  // Held events pile up in order and are not lost, since the list is cleared only after a
  // delivery.
  if (in.holdEvents) return;
  for (const InputEvent& e : in.events) {
    switch (e.kind) {
      case InputEvent::Kind::key:
        if (e.extended) pushExtendedKey(m.keys, e.code2);
        else pushKey(m.keys, e.code1);
        break;
      case InputEvent::Kind::mouse: applyMouseEvent(in, m, e); break;
      case InputEvent::Kind::focusOut: m.mouse.buttonsHeld = 0; break;  // a release outside is never seen
      case InputEvent::Kind::focusIn: break;
    }
  }
  in.events.clear();
}

void readAvailable(InputSource& in, Machine& m) {
  char buffer[4096];
  for (;;) {
    pollfd p{in.fd, POLLIN, 0};
    int ready = ::poll(&p, 1, 0);
    if (ready <= 0) break;
    ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n > 0) {
      decodeInput(in.decoder, std::string_view(buffer, static_cast<std::size_t>(n)), monotonic_us(), in.events);
      // A short read has emptied the input, which saves another poll; a full buffer may mean that
      // more is waiting.
      if (static_cast<std::size_t>(n) < sizeof buffer) break;
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
    // End of file or hang-up: nothing more will ever come.
    flushPendingInput(in.decoder, ~0ull >> 1, in.events);
    m.inputEnded = true;
    break;
  }
}

}  // namespace

void pollInput(InputSource& in, Machine& m, bool force) {
  std::uint64_t now = monotonic_us();
  // An unforced call within 1000 us of the last poll returns at once, unless the decoder holds an
  // unfinished sequence whose time limit has to be checked.
  if (!force && now - in.lastPoll_us < 1000 && !inputPending(in.decoder)) return;
  in.lastPoll_us = now;
  if (!m.inputEnded) readAvailable(in, m);
  flushPendingInput(in.decoder, monotonic_us(), in.events);
  deliverEvents(in, m);
}

void waitForInput(InputSource& in, Machine& m, std::uint64_t deadline_us) {
  if (m.inputEnded) return;
  std::uint64_t now = monotonic_us();
  std::uint64_t until = deadline_us;
  if (inputPending(in.decoder)) {
    std::uint64_t escape = pendingDeadline_us(in.decoder);
    if (!until || escape < until) until = escape;
  }
  int timeout_ms = -1;
  // The wait is rounded up: 1500 us left give 2 ms. Rounded down, the last fraction of a
  // millisecond would be a zero timeout, and a caller that loops would spin until the deadline.
  if (until) timeout_ms = until > now ? static_cast<int>((until - now + 999) / 1000) : 0;
  pollfd p[2] = {{in.fd, POLLIN, 0}, {signalWakeUpFd(), POLLIN, 0}};
  ::poll(p, p[1].fd >= 0 ? 2 : 1, timeout_ms);  // a signal wakes it: the caller looks at signals and loops
  pollInput(in, m, true);
}

}  // namespace console
