#include "framed_window.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

namespace converter {

namespace {

using namespace console::literals;

struct SavedWindow {
  int left, top, right, bottom;     // outer rectangle, frame included
  int cursorColumn, cursorRow;      // relative to the text window in force at the open
  console::WindowRect textWindow;   // the text window in force at the open
  std::unique_ptr<console::Cell[]> cells;  // the rectangle row by row from the top, each from the left
};

struct WindowServices {
  bool started = false;
  console::CursorShape rememberedCursor{6, 7};
  std::vector<SavedWindow> stack;  // back() is the window opened last
};

WindowServices& services() {
  static WindowServices state;
  if (!state.started) {
    state.started = true;
    state.rememberedCursor = console::cursorShape();
  }
  return state;
}

// Horizontal line, vertical line, top-left, top-right, bottom-left, bottom-right.
constexpr std::array<std::string_view, 3> frameStyles = {"      ", "─│┌┐└┘"_cp, "═║╔╗╚╝"_cp};
enum FramePart { horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight };

void saveCells(const SavedWindow& w) {
  int width = w.right - w.left + 1;
  for (int row = w.top; row <= w.bottom; ++row)
    for (int column = w.left; column <= w.right; ++column)
      w.cells[(row - w.top) * width + (column - w.left)] = console::readCell(column, row);
}

void restoreCells(const SavedWindow& w) {
  int width = w.right - w.left + 1;
  for (int row = w.top; row <= w.bottom; ++row)
    for (int column = w.left; column <= w.right; ++column)
      console::writeCell(column, row, w.cells[(row - w.top) * width + (column - w.left)]);
}

void putFrameChar(int x, int y, char character) {
  writeInWindow(x, y, std::string_view(&character, 1), console::textAttribute());
}

// The bottom line is drawn one row higher and pushed down by an inserted row, so no step ever
// writes the bottom-right cell, where a teletype write would scroll the window.
void drawFrame(int width, int height, FrameStyle style) {
  std::string_view chars = frameStyles[static_cast<std::size_t>(style)];
  for (int y = 1; y <= height - 2; ++y) {
    putFrameChar(1, y, chars[vertical]);
    putFrameChar(width, y, chars[vertical]);
  }
  putFrameChar(width, height - 1, chars[bottomRight]);
  putFrameChar(1, height - 1, chars[bottomLeft]);
  for (int x = 2; x < width; ++x) putFrameChar(x, height - 1, chars[horizontal]);
  console::gotoXY(1, 1);
  console::insLine();
  putFrameChar(width, 1, chars[topRight]);
  putFrameChar(1, 1, chars[topLeft]);
  for (int x = 2; x < width; ++x) putFrameChar(x, 1, chars[horizontal]);
}

}  // namespace

void startWindowServices() { services(); }

WindowStatus openFramedWindow(int left, int top, int right, int bottom, FrameStyle style, std::uint8_t attribute,
                              std::string_view cp437Title) {
  WindowServices& state = services();
  int width = right - left + 1;
  if (cp437Title.size() > maxWindowTitleLength || static_cast<int>(cp437Title.size()) + 2 > width)
    return WindowStatus::titleTooLong;
  if (left < 1 || top < 1 || right > console::screenColumns() || bottom > console::screenRows() ||
      right - left < 2 || bottom - top < 3)
    return WindowStatus::badRectangle;
  int height = bottom - top + 1;
  std::unique_ptr<console::Cell[]> cells(new (std::nothrow) console::Cell[static_cast<std::size_t>(width * height)]);
  if (!cells) return WindowStatus::memoryShort;

  state.stack.push_back(SavedWindow{left, top, right, bottom, console::whereX(), console::whereY(),
                                    console::currentWindow(), std::move(cells)});
  saveCells(state.stack.back());

  console::window(left, top, right, bottom);
  console::clrScr();
  std::uint8_t previousAttribute = console::textAttribute();
  if (attribute != 0) console::textAttr(attribute);
  drawFrame(width, height, style);
  if (!cp437Title.empty()) {
    int x = width / 2 - static_cast<int>(cp437Title.size()) / 2;
    writeInWindow(x, 1, " ", console::textAttribute());
    writeInWindow(x + 1, 1, cp437Title, console::textAttribute());
    writeInWindow(x + 1 + static_cast<int>(cp437Title.size()), 1, " ", console::textAttribute());
  }
  console::window(left + 1, top + 1, right - 1, bottom - 1);
  console::textAttr(previousAttribute);
  return WindowStatus::open;
}

bool closeFramedWindow() {
  WindowServices& state = services();
  if (state.stack.empty()) return false;
  const SavedWindow& w = state.stack.back();
  restoreCells(w);
  console::window(w.textWindow.left, w.textWindow.top, w.textWindow.right, w.textWindow.bottom);
  console::gotoXY(w.cursorColumn, w.cursorRow);
  state.stack.pop_back();
  return true;
}

int openWindowCount() { return static_cast<int>(services().stack.size()); }

void writeInWindow(int x, int y, std::string_view cp437, std::uint8_t attribute) {
  console::WindowRect w = console::currentWindow();
  int row = w.top + y - 1;
  if (y < 1 || row > w.bottom) return;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    int column = w.left + x - 1 + static_cast<int>(i);
    if (column > w.right) break;
    if (column >= w.left) console::writeCell(column, row, console::Cell{static_cast<std::uint8_t>(cp437[i]), attribute});
  }
}

void setCursorShape(console::CursorShape shape) {
  services().rememberedCursor = shape;
  console::setCursorShape(shape);
}

console::CursorShape getCursorShape() { return console::cursorShape(); }

void restoreCursorShape() { console::setCursorShape(services().rememberedCursor); }

void hideCursor() {
  services();  // remember the visible shape before it is hidden
  console::setCursorShape({0x20, 0});
}

}  // namespace converter
