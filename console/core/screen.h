// Screen memory of the emulated adapter and the teletype operations on it. Pure: no I/O.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "console/core/text_mode.h"

namespace console {

constexpr int maxColumns = 80;
constexpr int maxRows = 25;

struct Screen {
  int mode = mode80x25;
  int columns = 80;
  int rows = 25;
  std::array<Cell, maxColumns * maxRows> cells{};
  WindowRect window{1, 1, 80, 25};
  int cursorColumn = 1;  // absolute, 1-based
  int cursorRow = 1;
  std::uint8_t attribute = 0x07;
  CursorShape cursor{6, 7};
  std::uint64_t revision = 0;  // bumped on every change, so a backend can skip unchanged frames
};

Cell& cellAt(Screen& screen, int column, int row);
const Cell& cellAt(const Screen& screen, int column, int row);

// Sets the text mode's geometry and clears the whole screen in attribute 07h.
void resetScreen(Screen& screen, int mode);

void putTeletypeChar(Screen& screen, std::uint8_t character);
// The characters one after the other as putTeletypeChar puts them.
void putTeletypeText(Screen& screen, std::string_view text);
void teletypeCarriageReturn(Screen& screen);
void teletypeLineFeed(Screen& screen);
void clearWindow(Screen& screen);
void clearToEndOfRow(Screen& screen);
void insertRow(Screen& screen);
void scrollWindowUp(Screen& screen);
void setWindow(Screen& screen, int left, int top, int right, int bottom);
void moveCursor(Screen& screen, int x, int y);  // relative to the window, ignored when outside it

}  // namespace console
