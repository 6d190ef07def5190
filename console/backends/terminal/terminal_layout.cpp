/*
 * Works out which terminal cell each screen cell lands on, and the way back for mouse reports.
 * layoutFor picks the full-screen or the line-oriented strategy, and either one yields positions
 * or a note asking for a bigger window. terminalRowOf and screenRowAt read the finished layout in
 * opposite directions, so a change in how originRow or skippedRow is counted has to go into both.
 * The only value carried from one call to the next is the caller's viewportTop.
 */
#include "console/backends/terminal/terminal_layout.h"

#include <algorithm>

#include "console/core/cp437.h"

namespace console {

using namespace console::literals;

namespace {

constexpr int terminalWidth = 80;  // both modes: the 40-column one is drawn two columns per cell

bool decorative(std::uint8_t character) {
  return character == 0x00 || character == ' ' || character == 0xFF || (character >= 0xB0 && character <= 0xDF);
}

TerminalLayout note(std::string_view text) {
  TerminalLayout layout;
  layout.fits = false;
  layout.note = std::string(text);
  return layout;
}

int lowestDecorationRow(const Screen& screen) {
  for (int row = screen.rows; row >= 1; --row)
    if (onlyDecoration(screen, row)) return row;
  return 0;
}

TerminalLayout fullScreenLayout(const Screen& screen, int columns, int rows) {
  if (columns < terminalWidth || rows < screen.rows - 1)
    return note("Bitte vergrößern Sie das Fenster auf 80 x 24 Zeichen."_cp);
  TerminalLayout layout;
  // Spare room is halved and rounded down: 100 columns give 20 / 2 + 1 = 11, and 40 rows for a
  // 25-row screen give 15 / 2 + 1 = 8.
  layout.originColumn = (columns - terminalWidth) / 2 + 1;
  layout.terminalRows = rows;
  if (rows >= screen.rows) {
    layout.originRow = (rows - screen.rows) / 2 + 1;
    return layout;
  }
  layout.skippedRow = lowestDecorationRow(screen);
  if (layout.skippedRow == 0) return note("Bitte vergrößern Sie das Fenster auf 80 x 25 Zeichen."_cp);
  return layout;
}

// The rows a line-oriented program needs to see: its text window, or else the cursor's row.
void neededRows(const Screen& screen, int& first, int& last) {
  const WindowRect& w = screen.window;
  bool wholeScreen = w.top == 1 && w.bottom == screen.rows;
  first = wholeScreen ? screen.cursorRow : w.top;
  last = wholeScreen ? screen.cursorRow : w.bottom;
}

TerminalLayout lineLayout(const Screen& screen, int columns, int rows, int& viewportTop) {
  if (columns < terminalWidth) return note("Bitte vergrößern Sie das Fenster auf 80 Zeichen Breite."_cp);
  TerminalLayout layout;
  layout.terminalRows = rows;
  int top = 1;
  if (rows < screen.rows) {
    // Move the view no further than it takes, as scrolling lines would.
    int first = 0, last = 0;
    neededRows(screen, first, last);
    top = std::clamp(viewportTop, 1, screen.rows - rows + 1);
    // With 10 rows, an old top of 1 and the cursor on row 20, top becomes 20 - 10 + 1 = 11 and
    // rows 11 to 20 show. The test against first comes second, so a text window taller than the
    // terminal is shown from its top row.
    if (last > top + rows - 1) top = last - rows + 1;
    if (first < top) top = first;
    top = std::clamp(top, 1, screen.rows - rows + 1);
  }
  viewportTop = top;
  layout.originRow = 2 - top;
  return layout;
}

}  // namespace

bool onlyDecoration(const Screen& screen, int row) {
  for (int column = 1; column <= screen.columns; ++column)
    if (!decorative(cellAt(screen, column, row).character)) return false;
  return true;
}

TerminalLayout layoutFor(const Screen& screen, int terminalColumns, int terminalRows, bool fullScreen,
                         int& viewportTop) {
  TerminalLayout layout = fullScreen ? fullScreenLayout(screen, terminalColumns, terminalRows)
                                     : lineLayout(screen, terminalColumns, terminalRows, viewportTop);
  layout.columnsPerCell = screen.columns == 40 ? 2 : 1;
  return layout;
}

int terminalRowOf(const TerminalLayout& layout, int screenRow) {
  if (screenRow == layout.skippedRow) return 0;
  // With row 22 skipped and originRow 1, screen row 21 stays on 21 and row 23 moves up to 22;
  // screenRowAt adds the row back, so 22 gives 23.
  int row = layout.originRow + screenRow - 1 - (layout.skippedRow && screenRow > layout.skippedRow ? 1 : 0);
  return row >= 1 && row <= layout.terminalRows ? row : 0;
}

int screenRowAt(const TerminalLayout& layout, const Screen& screen, int terminalRow) {
  int row = terminalRow - layout.originRow + 1;
  if (layout.skippedRow && row >= layout.skippedRow) ++row;
  return std::clamp(row, 1, screen.rows);
}

int screenColumnAt(const TerminalLayout& layout, const Screen& screen, int terminalColumn) {
  // With originColumn 1 and two columns per cell, terminal columns 3 and 4 both give screen column
  // 2.
  int column = (terminalColumn - layout.originColumn) / layout.columnsPerCell + 1;
  if (terminalColumn < layout.originColumn) column = 1;
  return std::clamp(column, 1, screen.columns);
}

}  // namespace console
