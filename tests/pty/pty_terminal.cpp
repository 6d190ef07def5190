/*
 * Drives a program on a pty and mirrors its screen in libvterm. Bytes read from the master go both
 * to the raw log and to the emulator; what the emulator produces, key codes as well as answers to
 * queries, collects in replies and is written back by flushReplies. There is no background thread:
 * output is taken in only while a method here reads, so the waits poll, read and then test their
 * condition. The exit status is stored once, since a child can be reaped only once.
 */
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "tests/pty/pty_terminal_impl.h"

namespace ptytest {
namespace {

using Clock = std::chrono::steady_clock;

// Input the program does not read for this long is dropped rather than hanging the test.
constexpr int kSendTimeout_ms = 5000;
// Longest sleep between checks of a condition that output does not signal (such as an exit).
constexpr int kConditionPoll_ms = 20;

// Clamped at 0 because poll takes a negative timeout as wait forever.
int millisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<long long>(left, 0));
}

Clock::time_point deadlineAfter(int ms) { return Clock::now() + std::chrono::milliseconds(std::max(ms, 0)); }

// Only queues the bytes: this can run inside vterm_input_write, and readAvailable sends them once
// its reading is done.
void onEmulatorOutput(const char* bytes, size_t length, void* user) {
  static_cast<PtyTerminal::Impl*>(user)->replies.append(bytes, length);
}

// Keeps the latest value of the properties the tests ask about; returning 1 tells libvterm the
// change was handled.
int onTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* impl = static_cast<PtyTerminal::Impl*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) impl->altScreen = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORVISIBLE) impl->cursorVisible = value->boolean != 0;
  if (prop == VTERM_PROP_MOUSE) impl->mouseMode = value->number;
  return 1;
}

constexpr VTermScreenCallbacks kScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = onTermProp,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

VTermKey vtermKey(Key key) {
  switch (key) {
    case Key::Enter:
      return VTERM_KEY_ENTER;
    case Key::Tab:
      return VTERM_KEY_TAB;
    case Key::Backspace:
      return VTERM_KEY_BACKSPACE;
    case Key::Escape:
      return VTERM_KEY_ESCAPE;
    case Key::Up:
      return VTERM_KEY_UP;
    case Key::Down:
      return VTERM_KEY_DOWN;
    case Key::Left:
      return VTERM_KEY_LEFT;
    case Key::Right:
      return VTERM_KEY_RIGHT;
    case Key::Insert:
      return VTERM_KEY_INS;
    case Key::Delete:
      return VTERM_KEY_DEL;
    case Key::Home:
      return VTERM_KEY_HOME;
    case Key::End:
      return VTERM_KEY_END;
    case Key::PageUp:
      return VTERM_KEY_PAGEUP;
    case Key::PageDown:
      return VTERM_KEY_PAGEDOWN;
    default:
      break;
  }
  // Relies on F1 to F12 being consecutive in Key: F3 is two after F1, which gives function number
  // 3.
  int function_number = static_cast<int>(key) - static_cast<int>(Key::F1) + 1;
  return static_cast<VTermKey>(VTERM_KEY_FUNCTION(function_number));
}

}  // namespace

PtyTerminal::Impl::~Impl() {
  // A reaped child is left alone, as the kernel may have given its pid to another process.
  if (child.pid > 0 && !exitStatus) killAndReap(child.pid);
  closePty(child);
  if (vt != nullptr) vterm_free(vt);
}

// libvterm keeps this as the callback argument, so the Impl must stay at one address while vt
// lives. The callbacks are installed before the reset so that properties it sets reach onTermProp.
void PtyTerminal::Impl::createEmulator(int columns, int rows) {
  vt = vterm_new(rows, columns);
  vterm_set_utf8(vt, 1);
  vterm_output_set_callback(vt, onEmulatorOutput, this);
  screen = vterm_obtain_screen(vt);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_set_callbacks(screen, &kScreenCallbacks, this);
  vterm_screen_reset(screen, 1);
  state = vterm_obtain_state(vt);
}

void PtyTerminal::Impl::readAvailable() {
  if (child.masterFd < 0) return;
  char buffer[16384];
  while (true) {
    ssize_t got = read(child.masterFd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Ends on EAGAIN, when the pty is drained for now, as well as on end of file or another error.
    if (got <= 0) break;
    raw.append(buffer, static_cast<size_t>(got));
    vterm_input_write(vt, buffer, static_cast<size_t>(got));
  }
  // The output just parsed may have held queries whose answers the program is waiting for.
  flushReplies();
}

void PtyTerminal::Impl::waitForOutput(int timeout_ms) {
  pollfd entry{child.masterFd, POLLIN, 0};
  poll(&entry, child.masterFd < 0 ? 0 : 1, timeout_ms);  // without a program this only sleeps
  readAvailable();
}

// The program may be blocked writing while we write: keep reading so neither side waits forever.
void PtyTerminal::Impl::writeAll(std::string_view bytes) {
  if (child.masterFd < 0 || exitStatus) return;
  // readAvailable below ends in flushReplies; this flag stops it from writing replies into the
  // middle of the bytes being sent.
  writing = true;
  // One deadline covers the whole call, however many partial writes it takes.
  auto deadline = deadlineAfter(kSendTimeout_ms);
  while (!bytes.empty()) {
    ssize_t written = write(child.masterFd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EAGAIN && Clock::now() < deadline) {
      readAvailable();
      pollfd entry{child.masterFd, POLLOUT, 0};
      // The short timeout brings the loop back to reading even while the pty stays full.
      poll(&entry, 1, 10);
    } else if (!(written < 0 && errno == EINTR)) {
      break;
    }
  }
  writing = false;
}

void PtyTerminal::Impl::flushReplies() {
  if (writing) return;  // the outer writeAll sends them when it is done
  // Writing can read more output and queue new replies, so this repeats until none are left; the
  // swap gives those an empty buffer.
  while (!replies.empty()) {
    std::string pending;
    pending.swap(replies);
    writeAll(pending);
  }
}

bool PtyTerminal::Impl::reap() {
  // The status is kept because a second waitpid could not fetch it again.
  if (!exitStatus && child.pid > 0) exitStatus = reapIfExited(child.pid);
  return exitStatus.has_value();
}

PtyTerminal::PtyTerminal() : impl_(std::make_unique<Impl>()) {}
PtyTerminal::~PtyTerminal() = default;

bool PtyTerminal::start(const PtyOptions& options) {
  // A failed spawn leaves vt set, so it also counts as a start; a call refused for its size does
  // not.
  if (impl_->child.pid > 0 || impl_->vt != nullptr) {
    impl_->error = "start() called twice";
    return false;
  }
  if (options.columns < 1 || options.rows < 1) {
    impl_->error = "terminal size must be at least 1 x 1";
    return false;
  }
  impl_->createEmulator(options.columns, options.rows);
  impl_->child = spawnOnPty(options, impl_->error);
  return impl_->child.pid > 0;
}

std::string PtyTerminal::startError() const { return impl_->error; }
int PtyTerminal::pid() const { return impl_->child.pid; }

bool PtyTerminal::waitUntilAsleep(int timeout_ms) {
  return waitUntil([this] { return processState() == 'S'; }, timeout_ms);
}

char PtyTerminal::processState() const {
  std::ifstream stat("/proc/" + std::to_string(impl_->child.pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The last ')' is used because the name may contain one too: in "7 (a) b) S 1" the state letter
  // is two places after it. A file that cannot be read leaves text empty and gives 0.
  std::size_t close = text.rfind(')');  // the name in parentheses may hold blanks
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '\0';
}

void PtyTerminal::send(std::string_view bytes) {
  impl_->writeAll(bytes);
  impl_->readAvailable();
}

// The encoded key travels through onEmulatorOutput into replies. It follows the modes seen in
// output read so far, so wait for the program to set them first.
void PtyTerminal::pressKey(Key key, unsigned modifiers) {
  if (impl_->vt == nullptr) return;
  vterm_keyboard_key(impl_->vt, vtermKey(key), static_cast<VTermModifier>(modifiers & VTERM_ALL_MODS_MASK));
  impl_->flushReplies();
}

void PtyTerminal::pressChar(char32_t character, unsigned modifiers) {
  if (impl_->vt == nullptr) return;
  vterm_keyboard_unichar(impl_->vt, character, static_cast<VTermModifier>(modifiers & VTERM_ALL_MODS_MASK));
  impl_->flushReplies();
}

void PtyTerminal::sendMouseSgr(int button, int column, int row, bool press) {
  // The left button pressed at column 5, row 3 sends "\x1b[<0;5;3M"; its release ends in "m".
  send("\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) +
       (press ? "M" : "m"));
}

void PtyTerminal::clickMouse(int button, int column, int row) {
  sendMouseSgr(button, column, row, true);
  sendMouseSgr(button, column, row, false);
}

void PtyTerminal::pump(int ms) {
  auto deadline = deadlineAfter(ms);
  // The body runs at least once, so pump(0) still takes in whatever is ready.
  do impl_->waitForOutput(millisecondsUntil(deadline));
  while (Clock::now() < deadline);
}

bool PtyTerminal::waitForText(std::string_view utf8, int timeout_ms) {
  return waitUntil(
      [&] {
        // Rows are searched one at a time, so text that wraps onto the next row is not found.
        for (int r = 1; r <= rows(); ++r)
          if (impl_->rowText(r, false).find(utf8) != std::string::npos) return true;
        return false;
      },
      timeout_ms);
}

// Output is read and the condition tested before the time limit is looked at, so a timeout of 0
// still gives one real check.
bool PtyTerminal::waitUntil(const std::function<bool()>& condition, int timeout_ms) {
  auto deadline = deadlineAfter(timeout_ms);
  impl_->readAvailable();
  while (!condition()) {
    int left_ms = millisecondsUntil(deadline);
    if (left_ms <= 0) return false;
    impl_->waitForOutput(std::min(left_ms, kConditionPoll_ms));
  }
  return true;
}

int PtyTerminal::waitExit(int timeout_ms) {
  // Without a started program the answer is -1 at once, the same value as for a timeout.
  if (impl_->child.pid <= 0) return -1;
  if (!waitUntil([&] { return impl_->reap(); }, timeout_ms)) return -1;
  impl_->readAvailable();  // the slave stays open on our side, so all the program wrote is still there
  return *impl_->exitStatus;
}

// Asking may reap the child; the status is stored, so a later waitExit still returns it.
bool PtyTerminal::running() { return impl_->child.pid > 0 && !impl_->reap(); }

const std::string& PtyTerminal::rawOutput() const { return impl_->raw; }

// The emulator and the pty both change before the next read, so what the program redraws for the
// new size lands on a screen of that size.
void PtyTerminal::resize(int columns, int rows) {
  if (impl_->vt == nullptr || columns < 1 || rows < 1) return;
  vterm_set_size(impl_->vt, rows, columns);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(impl_->child.masterFd, TIOCSWINSZ, &size);
  impl_->readAvailable();
}

}  // namespace ptytest
