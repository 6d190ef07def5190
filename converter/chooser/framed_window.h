// Framed pop-up windows that keep the screen cells beneath them, stacked so that each close puts
// back what the window covered, and the text cursor's shape. Only the file chooser uses them.
#pragma once
#include <cstdint>
#include <string_view>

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

// Reads the cursor shape to remember; the services call it themselves when the program did not.
void startWindowServices();

// Opens a window over the screen rectangle (frame included, 1-based screen cells), saving the cells
// under it; afterwards its inside is the text window. `attribute` 0 keeps the current colour for the
// frame. The colour in force before the call is in force after it.
WindowStatus openFramedWindow(int left, int top, int right, int bottom, FrameStyle style, std::uint8_t attribute,
                              std::string_view cp437Title);

// Closes the window opened last: its cells, the text window and the cursor position before it come
// back. False when no window is open.
bool closeFramedWindow();

// Windows opened and not yet closed.
int openWindowCount();

// Writes CP437 text at (x, y) of the current text window in one attribute, cut at the window's
// right edge. Straight to screen memory: nothing scrolls, the cursor stays where it is.
void writeInWindow(int x, int y, std::string_view cp437, std::uint8_t attribute);

// The cursor shape: set (and remember), read, set the remembered shape again, hide (the remembered
// shape stays as it was).
void setCursorShape(console::CursorShape shape);
console::CursorShape getCursorShape();
void restoreCursorShape();
void hideCursor();

}  // namespace converter
