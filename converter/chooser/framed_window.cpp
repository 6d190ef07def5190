/*
 * Opens windows by saving the screen cells they cover and closes them, last opened first, by
 * writing those cells back. openFramedWindow makes the outer rectangle the text window while the
 * frame is drawn, then narrows it to the inside; closeFramedWindow reinstates the text window
 * recorded at the open. Frame and title go through writeInWindow, which clips to the text window
 * in force. The cursor functions pass through started, which reads the shape in force just once,
 * so a hidden cursor is not later taken for the shape to restore.
 */
#include "framed_window.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

namespace converter {

namespace {

using namespace console::literals;

// Remembers the cursor shape in force the first time the windows are used.
WindowStack& started(WindowStack& stack) {
  if (!stack.cursorRemembered) {
    stack.cursorRemembered = true;
    stack.rememberedCursor = console::cursorShape(stack.con);
  }
  return stack;
}

// Horizontal line, vertical line, top-left, top-right, bottom-left, bottom-right.
constexpr std::array<std::string_view, 3> frameStyles = {"      ", "─│┌┐└┘"_cp, "═║╔╗╚╝"_cp};
// The values index the style strings above, so both must keep the same order.
enum FramePart { horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight };

// With left 8, top 9 and right 73 the width is 66, and column 10 of row 10 goes to index 66 + 2 =
// 68; restoreCells counts the same way.
void saveCells(console::Console& con, const SavedWindow& w) {
  int width = w.right - w.left + 1;
  for (int row = w.top; row <= w.bottom; ++row)
    for (int column = w.left; column <= w.right; ++column)
      w.cells[(row - w.top) * width + (column - w.left)] = console::readCell(con, column, row);
}

void restoreCells(console::Console& con, const SavedWindow& w) {
  int width = w.right - w.left + 1;
  for (int row = w.top; row <= w.bottom; ++row)
    for (int column = w.left; column <= w.right; ++column)
      console::writeCell(con, column, row, w.cells[(row - w.top) * width + (column - w.left)]);
}

void putFrameChar(console::Console& con, int x, int y, char character) {
  writeInWindow(con, x, y, std::string_view(&character, 1), console::textAttribute(con));
}

// The bottom line is drawn one row higher and pushed down by an inserted row, so no step ever
// writes the bottom-right cell, where a teletype write would scroll the window.
void drawFrame(console::Console& con, int width, int height, FrameStyle style) {
  std::string_view chars = frameStyles[static_cast<std::size_t>(style)];
  // For height 10 the sides fill rows 1 to 8 and the bottom line row 9; the inserted row moves
  // them to rows 2 to 9 and row 10, which frees row 1 for the top line.
  for (int y = 1; y <= height - 2; ++y) {
    putFrameChar(con, 1, y, chars[vertical]);
    putFrameChar(con, width, y, chars[vertical]);
  }
  putFrameChar(con, width, height - 1, chars[bottomRight]);
  putFrameChar(con, 1, height - 1, chars[bottomLeft]);
  for (int x = 2; x < width; ++x) putFrameChar(con, x, height - 1, chars[horizontal]);
  console::gotoXY(con, 1, 1);
  console::insLine(con);
  putFrameChar(con, width, 1, chars[topRight]);
  putFrameChar(con, 1, 1, chars[topLeft]);
  for (int x = 2; x < width; ++x) putFrameChar(con, x, 1, chars[horizontal]);
}

}  // namespace

WindowStatus openFramedWindow(WindowStack& stack, int left, int top, int right, int bottom, FrameStyle style,
                              std::uint8_t attribute, std::string_view cp437Title) {
  console::Console& con = started(stack).con;
  int width = right - left + 1;
  // The blank on either side counts too: a title of 64 just fits a width of 66, and its blanks
  // then cover the corners.
  if (cp437Title.size() > maxWindowTitleLength || static_cast<int>(cp437Title.size()) + 2 > width)
    return WindowStatus::titleTooLong;
  if (left < 1 || top < 1 || right > console::screenColumns(con) || bottom > console::screenRows(con) ||
      right - left < 2 || bottom - top < 3)
    return WindowStatus::badRectangle;
  int height = bottom - top + 1;
  // Obtained before the screen is touched, so a shortage leaves the screen and the open windows as
  // they were.
  std::unique_ptr<console::Cell[]> cells(new (std::nothrow) console::Cell[static_cast<std::size_t>(width * height)]);
  if (!cells) return WindowStatus::memoryShort;

  stack.windows.push_back(SavedWindow{left, top, right, bottom, console::whereX(con), console::whereY(con),
                                      console::currentWindow(con), std::move(cells)});
  saveCells(con, stack.windows.back());

  console::window(con, left, top, right, bottom);
  console::clrScr(con);
  std::uint8_t previousAttribute = console::textAttribute(con);
  if (attribute != 0) console::textAttr(con, attribute);
  drawFrame(con, width, height, style);
  if (!cp437Title.empty()) {
    // Width 66 and a title of 20 give x = 33 - 10 = 23, so the title fills columns 24 to 43.
    int x = width / 2 - static_cast<int>(cp437Title.size()) / 2;
    writeInWindow(con, x, 1, " ", console::textAttribute(con));
    writeInWindow(con, x + 1, 1, cp437Title, console::textAttribute(con));
    writeInWindow(con, x + 1 + static_cast<int>(cp437Title.size()), 1, " ", console::textAttribute(con));
  }
  console::window(con, left + 1, top + 1, right - 1, bottom - 1);
  console::textAttr(con, previousAttribute);
  return WindowStatus::open;
}

bool closeFramedWindow(WindowStack& stack) {
  console::Console& con = started(stack).con;
  if (stack.windows.empty()) return false;
  const SavedWindow& w = stack.windows.back();
  restoreCells(con, w);
  // The saved cursor position is relative to this text window, so the window is set before the
  // cursor; `w` refers into the stack, so pop_back comes last.
  console::window(con, w.textWindow.left, w.textWindow.top, w.textWindow.right, w.textWindow.bottom);
  console::gotoXY(con, w.cursorColumn, w.cursorRow);
  stack.windows.pop_back();
  return true;
}

int openWindowCount(const WindowStack& stack) { return static_cast<int>(stack.windows.size()); }

void writeInWindow(console::Console& con, int x, int y, std::string_view cp437, std::uint8_t attribute) {
  console::WindowRect w = console::currentWindow(con);
  int row = w.top + y - 1;
  if (y < 1 || row > w.bottom) return;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    int column = w.left + x - 1 + static_cast<int>(i);
    if (column > w.right) break;
    // Text that starts left of the window loses only the part outside it.
    if (column >= w.left)
      console::writeCell(con, column, row, console::Cell{static_cast<std::uint8_t>(cp437[i]), attribute});
  }
}

void setAndRememberCursorShape(WindowStack& stack, console::CursorShape shape) {
  // Going through started sets its flag, so a later call does not replace this shape with the
  // console's.
  started(stack).rememberedCursor = shape;
  console::setCursorShape(stack.con, shape);
}

void restoreCursorShape(WindowStack& stack) { console::setCursorShape(stack.con, started(stack).rememberedCursor); }

void hideCursor(WindowStack& stack) {
  started(stack);  // remember the visible shape before it is hidden
  console::setCursorShape(stack.con, {0x20, 0});
}

}  // namespace converter
