// Screen and teletype operations of the public console interface.
#include <algorithm>

#include "console/console_state.h"
#include "support/number_format.h"

namespace console {

namespace {
// Charges count times cost_us of machine time, and only while screenOutputCosts is set. spendTime
// may draw a frame, so callers change the screen before calling this.
void spendOnScreenOutput(Console& m, std::size_t count, std::uint64_t cost_us) {
  if (m.screenOutputCosts) spendTime(m, count * cost_us);
}
}  // namespace

// A refused mode returns before anything is touched. The display is told last, when screen,
// attribute and colours already belong to the new mode.
void setMode(Console& m, int mode) {
  if (!m.frontend.display->supportsMode(mode)) return;
  resetScreen(m.screen, mode);
  m.screen.attribute = m.startAttribute;
  loadTextModeDefaults(m.vga);
  m.frontend.display->modeChanged(m);
}

int readMode(Console& m) { return m.screen.mode; }
int screenColumns(Console& m) { return m.screen.columns; }
int screenRows(Console& m) { return m.screen.rows; }

void window(Console& m, int left, int top, int right, int bottom) { setWindow(m.screen, left, top, right, bottom); }
WindowRect currentWindow(Console& m) { return m.screen.window; }
void gotoXY(Console& m, int x, int y) { moveCursor(m.screen, x, y); }
// The cursor is stored in absolute columns: with the window's left edge at 11 and the cursor in
// column 15 the answer is 5.
int whereX(Console& m) { return m.screen.cursorColumn - m.screen.window.left + 1; }
int whereY(Console& m) { return m.screen.cursorRow - m.screen.window.top + 1; }

// Blinking is decided anew on each call: 142 (14 + 128) has bit 80h and 20 has bit 10h, so both
// blink, while a plain 7 asks for none.
void textColor(Console& m, int colour) {
  // Colour numbers above 15 also select blinking, as "+ 128" does.
  m.screen.attribute = withBlink(withForeground(m.screen.attribute, colour), (colour & (0x80 | 0x10)) != 0);
}
void textBackground(Console& m, int colour) { m.screen.attribute = withBackground(m.screen.attribute, colour); }
void textAttr(Console& m, std::uint8_t attribute) { m.screen.attribute = attribute; }
std::uint8_t textAttribute(Console& m) { return m.screen.attribute; }
std::uint8_t startAttribute(Console& m) { return m.startAttribute; }

void clrScr(Console& m) {
  clearWindow(m.screen);
  m.frontend.display->screenCleared(m);
}
void clrEol(Console& m) {
  clearToEndOfRow(m.screen);
  m.frontend.display->streamControl(m, StreamControl::clearToEndOfRow);
}
void insLine(Console& m) { insertRow(m.screen); }

// The character goes to the emulated screen and also to the display as stream text. Its time is
// spent last, so that a frame drawn by spendTime already shows it.
void writeChar(Console& m, char c) {
  putTeletypeChar(m.screen, static_cast<std::uint8_t>(c));
  m.frontend.display->streamText(m, std::string_view(&c, 1));
  spendOnScreenOutput(m, 1, teletypeCharacterCost_us);
}

void write(Console& m, std::string_view text) {
  putTeletypeText(m.screen, text);
  m.frontend.display->streamText(m, text);
  spendOnScreenOutput(m, text.size(), teletypeCharacterCost_us);
}

void carriageReturn(Console& m) {
  teletypeCarriageReturn(m.screen);
  m.frontend.display->streamControl(m, StreamControl::carriageReturn);
}

// Two steps on the emulated screen, but a single lineFeed control for the stream. No output time
// is charged.
void lineEnd(Console& m) {
  teletypeCarriageReturn(m.screen);
  teletypeLineFeed(m.screen);
  m.frontend.display->streamControl(m, StreamControl::lineFeed);
}

void writeLine(Console& m, std::string_view text) {
  write(m, text);
  lineEnd(m);
}

// 24 bytes hold the longest value, -9223372036854775808 with its 20 characters.
void writeInt(Console& m, long long value, int width) {
  char digits[24];
  std::size_t n = support::formatInteger(digits, value);
  write(m, support::rightAligned(digits, n, width));
}

// decimals is clamped before formatting into the fixed buffer: -2 counts as 0, 40 as 30.
void writeReal(Console& m, double value, int width, int decimals) {
  char digits[support::maxFixedLength];
  std::size_t n = support::formatFixed(digits, value, std::clamp(decimals, 0, 30));
  write(m, support::rightAligned(digits, n, width));
}

Cell readCell(Console& m, int column, int row) {
  const Screen& s = m.screen;
  if (column < 1 || row < 1 || column > s.columns || row > s.rows) return Cell{};
  return cellAt(s, column, row);
}

// A position off the screen is ignored and costs no time. The new revision marks the change;
// unlike writeChar, nothing is sent as stream text.
void writeCell(Console& m, int column, int row, Cell cell) {
  Screen& s = m.screen;
  if (column < 1 || row < 1 || column > s.columns || row > s.rows) return;
  cellAt(s, column, row) = cell;
  ++s.revision;
  spendOnScreenOutput(m, 1, screenCellStoreCost_us);
}

CursorShape cursorShape(Console& m) { return m.screen.cursor; }
void setCursorShape(Console& m, CursorShape shape) {
  m.screen.cursor = shape;
  ++m.screen.revision;
}

}  // namespace console
