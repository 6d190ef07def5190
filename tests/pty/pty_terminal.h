#pragma once
// A real program on a real pseudo-terminal, read back through a terminal emulator (libvterm), so
// that end-to-end tests see what a user would see.
//
//   ptytest::PtyTerminal term;
//   ASSERT_TRUE(term.start({.program = "/bin/sh", .args = {"-c", "read x; echo got:$x"}}))
//       << term.startError();
//   term.send("hello");
//   term.pressKey(ptytest::Key::Enter);
//   ASSERT_TRUE(term.waitForText("got:hello", 5000)) << term.screenDump();
//   EXPECT_EQ(term.waitExit(5000), 0);
//   EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
//
// Timeouts: every wait returns as soon as its condition holds, so generous limits (seconds) cost
// nothing when the program is right and keep sanitizer builds from failing at random.
// Keys go through the pty's line discipline like a user's: before the program turns echo and
// canonical mode off, what you send is echoed and held until Enter. Wait for the program's prompt
// before typing.
// Nothing here touches the test process's own terminal or standard input.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "tests/pty/pty_options.h"

namespace ptytest {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

struct CellView {
  std::string glyph = " ";  // UTF-8; " " for an empty cell, "" for the right half of a wide glyph
  int width = 1;            // 2 on the left half of a wide glyph
  Rgb foreground;           // as the program selected it: reverse is a flag, not applied here
  Rgb background;
  bool foregroundIsDefault = true;  // no colour selected: the terminal's own default
  bool backgroundIsDefault = true;
  int foregroundIndex = -1;  // palette index (0..255) when the program chose an indexed colour, else -1
  int backgroundIndex = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

// Whether the program gave the terminal back as it found it. Ask after waitExit.
struct RestoreReport {
  bool termiosRestored = true;  // the pty's termios equal those before start
  bool altScreenOff = true;
  bool cursorVisible = true;
  bool mouseReportingOff = true;        // DEC modes 9, 1000, 1002, 1003, 1005, 1006, 1015
  bool focusReportingOff = true;        // DEC mode 1004
  bool bracketedPasteUnchanged = true;  // DEC mode 2004 (off at start)
  bool sgrReset = true;                 // the pen has default colours and no attributes
  std::string termiosChange;            // which termios fields differ, empty when restored

  bool ok() const;
  std::string problems() const;  // one line per failed check, empty when ok()
};

enum class Key {
  Enter,
  Tab,
  Backspace,
  Escape,
  Up,
  Down,
  Left,
  Right,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// Bit flags for pressKey / pressChar.
enum Modifier : unsigned { kNoModifier = 0, kShift = 1, kAlt = 2, kCtrl = 4 };

// SGR mouse button codes for sendMouseSgr.
enum MouseButton : int { kMouseLeft = 0, kMouseMiddle = 1, kMouseRight = 2, kWheelUp = 64, kWheelDown = 65 };

class PtyTerminal {
 public:
  PtyTerminal();
  ~PtyTerminal();  // kills the program (and its process group) if it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts the program; false (with startError()) when it cannot be run. Call once per object.
  bool start(const PtyOptions& options);
  std::string startError() const;
  int pid() const;
  // The kernel's state letter for the program's main thread: 'S' asleep in a wait, 'T' stopped,
  // 'R' running; 0 when it cannot be read.
  char processState() const;

  // Input, written to the pty as a keyboard would. send() takes raw bytes ("j", "\x1b[A");
  // pressKey encodes like xterm and honours the modes the program set (application cursor keys).
  // Input the program does not take within 5 s, or sends after it ended, is dropped.
  void send(std::string_view bytes);
  void pressKey(Key key, unsigned modifiers = kNoModifier);
  void pressChar(char32_t character, unsigned modifiers = kNoModifier);  // pressChar('c', kCtrl)
  // "CSI < b ; column ; row M" (press) or "... m" (release); 1-based cells; sent whatever the
  // program enabled. Add 32 to button for motion with the button held.
  void sendMouseSgr(int button, int column, int row, bool press);
  void clickMouse(int button, int column, int row);  // press then release

  // Reading the program's output. All waits keep the emulated screen current.
  void pump(int ms);
  bool waitForText(std::string_view utf8, int timeout_ms);  // text within one row, anywhere on screen
  bool waitUntil(const std::function<bool()>& condition, int timeout_ms);
  // Until the program sleeps in a wait (processState() 'S'): a program that throws away keys typed
  // ahead before it waits takes a key sent after this.
  bool waitUntilAsleep(int timeout_ms);
  // Exit code, 128 + signal when a signal ended the program, -1 when it still runs at timeout.
  // After the end it reads what the program wrote last; later calls return the same status.
  int waitExit(int timeout_ms);
  bool running();

  // The emulated screen; rows and columns are 1-based. Out-of-range positions give blanks.
  int columns() const;
  int rows() const;
  std::string row(int row) const;  // UTF-8, trailing blanks trimmed
  std::string screenText() const;  // rows joined with '\n'
  std::string screenDump() const;  // numbered rows and cursor state, for failure messages
  CellView cell(int column, int row) const;
  int cursorColumn() const;
  int cursorRow() const;
  bool cursorVisible() const;
  bool altScreenActive() const;
  const std::string& rawOutput() const;         // every byte the program wrote
  std::map<int, bool> decPrivateModes() const;  // last set (true) / reset (false) per mode number

  // TIOCSWINSZ on the pty (the kernel signals SIGWINCH) and the emulated screen follows.
  void resize(int columns, int rows);

  RestoreReport restoreReport() const;

  struct Impl;  // defined in the library only; public so its C callbacks can name it

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ptytest
