// Screen and teletype operations of the public console interface.
#include <algorithm>

#include "console/machine.h"
#include "console/number_format.h"

namespace console {

namespace {
void spendOnScreenOutput(Machine& m, std::size_t count, std::uint64_t cost_us) {
  if (m.screenOutputCosts) m.backend->spend_us(count * cost_us);
}
}  // namespace

void setMode(Console& m, int mode) {
  if (!m.backend->supportsMode(mode)) return;
  resetScreen(m.screen, mode);
  m.screen.attribute = m.startAttribute;
  loadTextModeDefaults(m.vga);
  m.backend->modeChanged(m);
}

int readMode(Console& m) { return m.screen.mode; }
int screenColumns(Console& m) { return m.screen.columns; }
int screenRows(Console& m) { return m.screen.rows; }

void window(Console& m, int left, int top, int right, int bottom) { setWindow(m.screen, left, top, right, bottom); }
WindowRect currentWindow(Console& m) { return m.screen.window; }
void gotoXY(Console& m, int x, int y) { moveCursor(m.screen, x, y); }
int whereX(Console& m) { return m.screen.cursorColumn - m.screen.window.left + 1; }
int whereY(Console& m) { return m.screen.cursorRow - m.screen.window.top + 1; }

void textColor(Console& m, int color) {
  std::uint8_t& a = m.screen.attribute;
  a = static_cast<std::uint8_t>((a & 0x70) | (color & 0x8F));
  if (color & 0x10) a |= 0x80;  // colour numbers above 15 also select blinking, as "+ 128" does
}
void textBackground(Console& m, int color) {
  std::uint8_t& a = m.screen.attribute;
  a = static_cast<std::uint8_t>((a & 0x8F) | ((color & 0x07) << 4));
}
void textAttr(Console& m, std::uint8_t attribute) { m.screen.attribute = attribute; }
std::uint8_t textAttribute(Console& m) { return m.screen.attribute; }
std::uint8_t startAttribute(Console& m) { return m.startAttribute; }

void clrScr(Console& m) {
  clearWindow(m.screen);
  m.backend->screenCleared(m);
}
void clrEol(Console& m) {
  clearToEndOfRow(m.screen);
  m.backend->streamControl(m, 'K');
}
void insLine(Console& m) { insertRow(m.screen); }

void writeChar(Console& m, char c) {
  putTeletypeChar(m.screen, static_cast<std::uint8_t>(c));
  m.backend->streamText(m, std::string_view(&c, 1));
  spendOnScreenOutput(m, 1, teletypeCharacterCost_us);
}

void write(Console& m, std::string_view text) {
  putTeletypeText(m.screen, text);
  m.backend->streamText(m, text);
  spendOnScreenOutput(m, text.size(), teletypeCharacterCost_us);
}

void carriageReturn(Console& m) {
  teletypeCarriageReturn(m.screen);
  m.backend->streamControl(m, '\r');
}

void lineEnd(Console& m) {
  teletypeCarriageReturn(m.screen);
  teletypeLineFeed(m.screen);
  m.backend->streamControl(m, '\n');
}

void writeLine(Console& m, std::string_view text) {
  write(m, text);
  lineEnd(m);
}

void writeInt(Console& m, long long value, int width) {
  char digits[24];
  std::size_t n = formatInteger(digits, value);
  write(m, rightAligned(digits, n, width));
}

void writeReal(Console& m, double value, int width, int decimals) {
  char digits[maxFixedLength];
  std::size_t n = formatFixed(digits, value, std::clamp(decimals, 0, 30));
  write(m, rightAligned(digits, n, width));
}

Cell readCell(Console& m, int column, int row) {
  const Screen& s = m.screen;
  if (column < 1 || row < 1 || column > s.columns || row > s.rows) return Cell{};
  return cellAt(s, column, row);
}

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
