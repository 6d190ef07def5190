// Framed pop-up windows that keep the screen cells beneath them, stacked so that each close puts
// back what the window covered, and the text cursor's shape. Only the file chooser uses them.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace converter {

enum class FrameStyle : std::uint8_t { blank = 0, single = 1, doubled = 2 };

enum class WindowStatus {
  open = 0,
  badRectangle = 1,
  memoryShort = 2,
  titleTooLong = 3,
};

constexpr std::size_t maxWindowTitleLength = 80;

struct SavedWindow {
  int left, top, right, bottom;            // outer rectangle, frame included
  int cursorColumn, cursorRow;             // relative to the text window in force at the open
  console::WindowRect textWindow;          // the text window in force at the open
  std::unique_ptr<console::Cell[]> cells;  // the rectangle row by row from the top, each from the left
};

// The windows open on one console and the cursor shape to come back to, made once by the program.
struct WindowStack {
  explicit WindowStack(console::Console& console) : con(console) {}
  console::Console& con;
  bool cursorRemembered = false;  // the shape in force is read at the first use
  console::CursorShape rememberedCursor{6, 7};
  std::vector<SavedWindow> windows;  // back() is the window opened last
};

// Opens a window over the screen rectangle (frame included, 1-based screen cells), saving the cells
// under it; afterwards its inside is the text window. `attribute` 0 keeps the current colour for the
// frame. The colour in force before the call is in force after it.
WindowStatus openFramedWindow(WindowStack& stack, int left, int top, int right, int bottom, FrameStyle style,
                              std::uint8_t attribute, std::string_view cp437Title);

// Closes the window opened last: its cells, the text window and the cursor position before it come
// back. False when no window is open.
bool closeFramedWindow(WindowStack& stack);

// Windows opened and not yet closed.
int openWindowCount(const WindowStack& stack);

// Writes CP437 text at (x, y) of the current text window in one attribute, cut at the window's
// right edge. Straight to screen memory: nothing scrolls, the cursor stays where it is.
void writeInWindow(console::Console& con, int x, int y, std::string_view cp437, std::uint8_t attribute);

// The cursor shape: set and remember it, set the remembered shape again, hide the cursor (the
// remembered shape stays as it was).
void setAndRememberCursorShape(WindowStack& stack, console::CursorShape shape);
void restoreCursorShape(WindowStack& stack);
void hideCursor(WindowStack& stack);

}  // namespace converter
