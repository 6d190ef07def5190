// The emulated text screen turned into the 720 x 400 picture the adapter shows: 9 x 16 pixel
// cells, every pixel doubled in width in the 40-column mode, colours through the palette
// registers and the colour table, blinking, the hardware cursor and the mouse driver's cell.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "console/backends/window/raster/font.h"
#include "console/console.h"
#include "console/core/vga.h"

namespace console::backends::window {

constexpr int pictureWidth_px = 720;
constexpr int pictureHeight_px = 400;
constexpr int cellWidth_px = 9;  // of the 80-column mode; the 40-column mode doubles it
constexpr int cellHeight_px = glyphHeight_px;
constexpr int pictureRows = 25;
constexpr int cellStride = 80;  // cells of one row in the picture's cell array, in both modes

// What the screen shows at one moment. Whoever shows the machine fills it from the machine.
struct TextPicture {
  int mode = mode80x25;                                // mode40x25 or mode80x25
  std::array<Cell, cellStride * pictureRows> cells{};  // row by row, cellStride cells a row
  Vga vga;                                             // palette registers and colour table
  int cursorColumn = 1, cursorRow = 1;                 // 1-based
  CursorShape cursor{6, 7};
  bool mouseShown = false;
  int mouseColumn = 1, mouseRow = 1;  // 1-based cell under the mouse pointer
  std::uint64_t time_us = 0;          // the machine's clock: the phase of both blinks
};

int pictureColumns(int mode);

// Scan lines of the cell that the text cursor covers; none when hidden.
struct CursorLines {
  int first = 0, last = -1;
  bool visible() const { return first <= last; }
  bool operator==(const CursorLines&) const = default;
};
// The shape as a program sets it through the video BIOS, which takes it in lines of an 8-line
// cell and emulates it on the 16-line cell.
CursorLines cursorLines(CursorShape shape);
// The hardware cursor is on for 8 frames and off for 8; blinking text changes every 16 frames.
bool cursorPhaseVisible(std::uint64_t time_us);

// The mouse driver's text cursor: attribute AND 77h, then XOR 77h (its default screen and cursor
// masks), which shows the cell in inverted colours without blinking or bright foreground.
std::uint8_t mouseCellAttribute(std::uint8_t attribute);

// How a cell was last drawn: a cell that would be drawn the same is left alone.
struct DrawnCell {
  std::uint8_t character = 0;
  bool glyphShown = false;
  std::uint32_t foreground = 0, background = 0;  // XRGB8888
  CursorLines cursor;
  bool operator==(const DrawnCell&) const = default;
};

struct TextRaster {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(pictureWidth_px * pictureHeight_px);  // XRGB8888
  std::array<DrawnCell, cellStride * pictureRows> drawn{};
  int drawnMode = 0;  // 0: nothing drawn yet
};

// Cell rows (0-based) that a render changed; empty when nothing did.
struct ChangedRows {
  int first = pictureRows, last = -1;
  bool empty() const { return last < first; }
};

// Draws every cell that looks different from the last render; a picture that did not change
// costs one comparison per cell and touches no pixel.
ChangedRows renderPicture(TextRaster& raster, const TextPicture& picture, const Font& font);

std::uint32_t toXrgb(Rgb colour);

}  // namespace console::backends::window
