#pragma once
// State shared by the parts of PtyTerminal: the child on its pty and the emulator reading it.

#include <optional>
#include <string>

#include <vterm.h>

#include "tests/pty/pty_process.h"
#include "tests/pty/pty_terminal.h"

namespace ptytest {

struct PtyTerminal::Impl {
  PtyChild child;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  std::string raw;
  std::string replies;  // bytes the emulator sends back (query answers, encoded keys), not yet written
  bool writing = false;
  bool altScreen = false;
  bool cursorVisible = true;
  int mouseMode = VTERM_PROP_MOUSE_NONE;
  std::optional<int> exitStatus;
  std::string error;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl();

  void createEmulator(int columns, int rows);
  void readAvailable();
  void waitForOutput(int timeout_ms);
  void writeAll(std::string_view bytes);
  void flushReplies();
  bool reap();
  bool validPosition(int column, int row) const;
  CellView readCell(int column, int row) const;
  std::string rowText(int row, bool trim) const;
};

}  // namespace ptytest
