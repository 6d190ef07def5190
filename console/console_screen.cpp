// Screen and teletype operations of the public console interface.
#include <algorithm>

#include "console/machine.h"
#include "console/number_format.h"

namespace console {

namespace {
Screen& screen() { return machine().screen; }

void spendOnScreenOutput(Machine& m, std::size_t count, std::uint64_t cost_us) {
  if (m.screenOutputCosts) m.backend->spend_us(count * cost_us);
}
}  // namespace

void setMode(int mode) {
  Machine& m = machine();
  if (!m.backend->supportsMode(mode)) return;
  resetScreen(m.screen, mode);
  m.screen.attribute = m.startAttribute;
  loadTextModeDefaults(m.vga);
  m.backend->modeChanged(m);
}

int readMode() { return screen().mode; }
int screenColumns() { return screen().columns; }
int screenRows() { return screen().rows; }

void window(int left, int top, int right, int bottom) { setWindow(screen(), left, top, right, bottom); }
WindowRect currentWindow() { return screen().window; }
void gotoXY(int x, int y) { moveCursor(screen(), x, y); }
int whereX() { return screen().cursorColumn - screen().window.left + 1; }
int whereY() { return screen().cursorRow - screen().window.top + 1; }

void textColor(int color) {
  std::uint8_t& a = screen().attribute;
  a = static_cast<std::uint8_t>((a & 0x70) | (color & 0x8F));
  if (color & 0x10) a |= 0x80;  // colour numbers above 15 also select blinking, as "+ 128" does
}
void textBackground(int color) {
  std::uint8_t& a = screen().attribute;
  a = static_cast<std::uint8_t>((a & 0x8F) | ((color & 0x07) << 4));
}
void textAttr(std::uint8_t attribute) { screen().attribute = attribute; }
std::uint8_t textAttribute() { return screen().attribute; }
std::uint8_t startAttribute() { return machine().startAttribute; }

void clrScr() {
  Machine& m = machine();
  clearWindow(m.screen);
  m.backend->screenCleared(m);
}
void clrEol() {
  Machine& m = machine();
  clearToEndOfRow(m.screen);
  m.backend->streamControl(m, 'K');
}
void insLine() { insertRow(screen()); }

void writeChar(char c) {
  Machine& m = machine();
  putTeletypeChar(m.screen, static_cast<std::uint8_t>(c));
  m.backend->streamText(m, std::string_view(&c, 1));
  spendOnScreenOutput(m, 1, teletypeCharacterCost_us);
}

void write(std::string_view text) {
  Machine& m = machine();
  putTeletypeText(m.screen, text);
  m.backend->streamText(m, text);
  spendOnScreenOutput(m, text.size(), teletypeCharacterCost_us);
}

void carriageReturn() {
  Machine& m = machine();
  teletypeCarriageReturn(m.screen);
  m.backend->streamControl(m, '\r');
}

void lineEnd() {
  Machine& m = machine();
  teletypeCarriageReturn(m.screen);
  teletypeLineFeed(m.screen);
  m.backend->streamControl(m, '\n');
}

void writeLine(std::string_view text) {
  write(text);
  lineEnd();
}

void writeInt(long long value, int width) {
  char digits[24];
  std::size_t n = formatInteger(digits, value);
  write(rightAligned(digits, n, width));
}

void writeReal(double value, int width, int decimals) {
  char digits[maxFixedLength];
  std::size_t n = formatFixed(digits, value, std::clamp(decimals, 0, 30));
  write(rightAligned(digits, n, width));
}

Cell readCell(int column, int row) {
  const Screen& s = screen();
  if (column < 1 || row < 1 || column > s.columns || row > s.rows) return Cell{};
  return cellAt(s, column, row);
}

void writeCell(int column, int row, Cell cell) {
  Machine& m = machine();
  Screen& s = m.screen;
  if (column < 1 || row < 1 || column > s.columns || row > s.rows) return;
  cellAt(s, column, row) = cell;
  ++s.revision;
  spendOnScreenOutput(m, 1, screenCellStoreCost_us);
}

CursorShape cursorShape() { return screen().cursor; }
void setCursorShape(CursorShape shape) {
  screen().cursor = shape;
  ++screen().revision;
}

}  // namespace console
