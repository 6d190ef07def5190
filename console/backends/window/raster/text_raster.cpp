#include "console/backends/window/raster/text_raster.h"

#include <algorithm>

namespace console::backends::window {

namespace {

constexpr std::uint8_t cursorHiddenBit = 0x20;
constexpr std::uint8_t cursorLineMask = 0x1F;
constexpr int biosCellHeight = 8;  // the cell height cursor shapes are given in
constexpr std::uint8_t blinkBit = 0x80;
// The adapter repeats the eighth pixel column into the ninth for these, so box lines join.
constexpr int lineGraphicsFirst = 0xC0, lineGraphicsLast = 0xDF;

// The 16 colour numbers as they look now, looked up once per render rather than once per cell.
using ColourNumbers = std::array<std::uint32_t, 16>;

DrawnCell resolveCell(const TextPicture& p, const ColourNumbers& colours, int column, int row, bool blinkVisible,
                      CursorLines cursor) {
  const Cell& cell = p.cells[(row - 1) * cellStride + (column - 1)];
  std::uint8_t attribute = cell.attribute;
  if (p.mouseShown && column == p.mouseColumn && row == p.mouseRow) attribute = mouseCellAttribute(attribute);
  DrawnCell d;
  d.character = cell.character;
  d.glyphShown = !(attribute & blinkBit) || blinkVisible;
  d.foreground = colours[attribute & 0x0F];
  d.background = colours[(attribute >> 4) & 0x07];
  if (column == p.cursorColumn && row == p.cursorRow) d.cursor = cursor;
  return d;
}

void drawCell(TextRaster& raster, const DrawnCell& d, int column, int row, int widthFactor, const Font& font) {
  const GlyphRows& glyph = font.glyphs[d.character];
  bool ninthRepeatsEighth = d.character >= lineGraphicsFirst && d.character <= lineGraphicsLast;
  int left_px = (column - 1) * cellWidth_px * widthFactor;
  for (int line = 0; line < cellHeight_px; ++line) {
    bool cursorLine = line >= d.cursor.first && line <= d.cursor.last;
    unsigned bits = cursorLine ? 0x1FFu : d.glyphShown ? glyph[line] << 1 : 0u;
    if (!cursorLine && d.glyphShown && ninthRepeatsEighth) bits |= glyph[line] & 1u;
    std::uint32_t* out = raster.pixels.data() + ((row - 1) * cellHeight_px + line) * pictureWidth_px + left_px;
    for (int dot = 0; dot < cellWidth_px; ++dot) {
      std::uint32_t colour = (bits >> (cellWidth_px - 1 - dot)) & 1u ? d.foreground : d.background;
      for (int copy = 0; copy < widthFactor; ++copy) *out++ = colour;
    }
  }
}

}  // namespace

int pictureColumns(int mode) { return mode == mode40x25 ? 40 : 80; }

CursorLines cursorLines(CursorShape shape) {
  if (shape.startLine & cursorHiddenBit) return {};
  int start = shape.startLine & cursorLineMask, end = shape.endLine & cursorLineMask;
  if (start > end) return {};  // the adapter then shows no cursor
  if (start >= biosCellHeight || end >= biosCellHeight) return {start, std::min(end, cellHeight_px - 1)};
  // Emulated as the BIOS does: an underline keeps its height above the cell's last line but one,
  // a taller cursor reaches the bottom, starting at the top or the middle of the cell.
  if (end < 4) return {start, end};
  if (start + 2 >= end) return {cellHeight_px - 2 - (end - start), cellHeight_px - 2};
  return {start <= 2 ? start : cellHeight_px / 2, cellHeight_px - 1};
}

bool cursorPhaseVisible(std::uint64_t time_us) { return frameIndexAt(time_us) / 8 % 2 == 0; }

std::uint8_t mouseCellAttribute(std::uint8_t attribute) { return (attribute & 0x77) ^ 0x77; }

std::uint32_t toXrgb(Rgb colour) {
  Rgb8 c = toRgb8(colour);
  return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

ChangedRows renderPicture(TextRaster& raster, const TextPicture& p, const Font& font) {
  int columns = pictureColumns(p.mode);
  int widthFactor = pictureWidth_px / (columns * cellWidth_px);
  bool everything = raster.drawnMode != p.mode;
  raster.drawnMode = p.mode;
  bool blinkVisible = blinkPhaseVisible(p.time_us);
  CursorLines cursor = cursorPhaseVisible(p.time_us) ? cursorLines(p.cursor) : CursorLines{};
  ColourNumbers colours;
  for (int number = 0; number < 16; ++number) colours[number] = toXrgb(colourOfNumber(p.vga, number));
  ChangedRows changed;
  for (int row = 1; row <= pictureRows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      DrawnCell d = resolveCell(p, colours, column, row, blinkVisible, cursor);
      DrawnCell& before = raster.drawn[(row - 1) * cellStride + (column - 1)];
      if (!everything && d == before) continue;
      drawCell(raster, d, column, row, widthFactor, font);
      before = d;
      changed.first = std::min(changed.first, row - 1);
      changed.last = row - 1;
    }
  }
  return changed;
}

}  // namespace console::backends::window
