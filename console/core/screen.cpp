/*
 * Keeps a text screen as a flat array of cells and carries out teletype output, scrolling,
 * clearing and cursor moves inside its current window. The cursor is held in absolute 1-based
 * coordinates, and output relies on it lying within the window, which is why setting a window also
 * homes the cursor. Characters flow from the text routine through the single-character one to the
 * line feed, which scrolls at the window's bottom row.
 */
#include "console/core/screen.h"

#include <algorithm>

namespace console {

namespace {
void fillRow(Screen& s, int row, int fromColumn, int toColumn, std::uint8_t attribute) {
  for (int c = fromColumn; c <= toColumn; ++c) cellAt(s, c, row) = Cell{' ', attribute};
}
}  // namespace

// The row stride is maxColumns in 40-column mode too, so a row's cells stay adjacent. Column and
// row are not checked; callers must keep them on the screen.
Cell& cellAt(Screen& s, int column, int row) { return s.cells[(row - 1) * maxColumns + (column - 1)]; }
const Cell& cellAt(const Screen& s, int column, int row) { return s.cells[(row - 1) * maxColumns + (column - 1)]; }

// The current drawing attribute is left as it was; only the cells return to 07h.
void resetScreen(Screen& s, int mode) {
  s.mode = mode;
  s.columns = mode == mode40x25 ? 40 : 80;
  s.rows = 25;
  s.cells.fill(Cell{' ', 0x07});
  s.window = {1, 1, s.columns, s.rows};
  s.cursorColumn = 1;
  s.cursorRow = 1;
  s.cursor = {6, 7};
  ++s.revision;
}

void scrollWindowUp(Screen& s) {
  const WindowRect& w = s.window;
  // Rows are copied from the top down, so each source row is read before it is overwritten.
  for (int r = w.top; r < w.bottom; ++r)
    for (int c = w.left; c <= w.right; ++c) cellAt(s, c, r) = cellAt(s, c, r + 1);
  fillRow(s, w.bottom, w.left, w.right, s.attribute);
  ++s.revision;
}

void teletypeLineFeed(Screen& s) {
  if (s.cursorRow >= s.window.bottom)
    scrollWindowUp(s);
  else
    ++s.cursorRow;
  ++s.revision;
}

void teletypeCarriageReturn(Screen& s) {
  s.cursorColumn = s.window.left;
  ++s.revision;
}

void putTeletypeChar(Screen& s, std::uint8_t character) {
  cellAt(s, s.cursorColumn, s.cursorRow) = Cell{character, s.attribute};
  // The wrap happens as soon as the last column is filled, so a character in the window's bottom
  // right cell scrolls at once.
  if (s.cursorColumn >= s.window.right) {
    s.cursorColumn = s.window.left;
    teletypeLineFeed(s);
  } else {
    ++s.cursorColumn;
  }
  ++s.revision;
}

void putTeletypeText(Screen& s, std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    // Before the window's right edge a character only fills its cell and moves the cursor on.
    int room = s.window.right - s.cursorColumn;
    // The run stops one short of the right edge, leaving the wrap to putTeletypeChar. With the
    // edge at 80 and the cursor at 78, five characters split into two here, one through
    // putTeletypeChar, and two on the next row.
    std::size_t run = room > 0 ? std::min(text.size() - at, static_cast<std::size_t>(room)) : 0;
    Cell* cell = &cellAt(s, s.cursorColumn, s.cursorRow);
    for (std::size_t i = 0; i < run; ++i) cell[i] = Cell{static_cast<std::uint8_t>(text[at + i]), s.attribute};
    s.cursorColumn += static_cast<int>(run);
    s.revision += run;
    at += run;
    if (at < text.size()) putTeletypeChar(s, static_cast<std::uint8_t>(text[at++]));
  }
}

void clearWindow(Screen& s) {
  for (int r = s.window.top; r <= s.window.bottom; ++r) fillRow(s, r, s.window.left, s.window.right, s.attribute);
  s.cursorColumn = s.window.left;
  s.cursorRow = s.window.top;
  ++s.revision;
}

void clearToEndOfRow(Screen& s) {
  fillRow(s, s.cursorRow, s.cursorColumn, s.window.right, s.attribute);
  ++s.revision;
}

void insertRow(Screen& s) {
  const WindowRect& w = s.window;
  // Rows move down from the bottom up, the reverse of scrolling, so no row is overwritten before
  // it is copied. The window's last row is lost.
  for (int r = w.bottom; r > s.cursorRow; --r)
    for (int c = w.left; c <= w.right; ++c) cellAt(s, c, r) = cellAt(s, c, r - 1);
  fillRow(s, s.cursorRow, w.left, w.right, s.attribute);
  ++s.revision;
}

void setWindow(Screen& s, int left, int top, int right, int bottom) {
  // An impossible rectangle leaves the window, cursor and revision untouched.
  if (left < 1 || top < 1 || right > s.columns || bottom > s.rows || left > right || top > bottom) return;
  s.window = {left, top, right, bottom};
  s.cursorColumn = left;
  s.cursorRow = top;
  ++s.revision;
}

void moveCursor(Screen& s, int x, int y) {
  int column = s.window.left + x - 1;
  int row = s.window.top + y - 1;
  if (x < 1 || y < 1 || column > s.window.right || row > s.window.bottom) return;
  s.cursorColumn = column;
  s.cursorRow = row;
  ++s.revision;
}

}  // namespace console
