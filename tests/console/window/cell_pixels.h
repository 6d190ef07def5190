// What one text cell must look like in a picture: the glyph's dots in the foreground colour, the
// rest in the background, the ninth column as the adapter makes it, every dot doubled in width in
// the 40-column mode.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "console/backends/window/raster/text_raster.h"

namespace window_test {

using console::backends::window::Font;
using console::backends::window::TextPicture;

// The adapter's default colours, and two of the game's own, as 8-bit values.
constexpr std::uint32_t black = 0x000000, blue = 0x0000AA, green = 0x00AA00, cyan = 0x00AAAA, red = 0xAA0000,
                        brown = 0xAA5500, lightGrey = 0xAAAAAA, lightGreen = 0x55FF55, lightCyan = 0x55FFFF,
                        yellow = 0xFFFF55, white = 0xFFFFFF, gold = 0xFFFF55, navy = 0x000055;

// A blank screen of the mode in the mode's default colours, the cursor hidden.
inline TextPicture blankPicture(int mode) {
  TextPicture picture;
  picture.mode = mode;
  console::loadTextModeDefaults(picture.vga);
  picture.cells.fill(console::Cell{' ', 0x07});
  picture.cursor = {0x20, 0};
  return picture;
}

inline void put(TextPicture& picture, int column, int row, std::uint8_t character, std::uint8_t attribute) {
  picture.cells[(row - 1) * console::backends::window::cellStride + column - 1] = console::Cell{character, attribute};
}

struct CellLook {
  const console::backends::window::GlyphRows* glyph = nullptr;  // nullptr: no glyph (blinked off)
  bool lineGraphics = false;                                    // the ninth column repeats the eighth
  std::uint32_t foreground = 0, background = 0;
  int widthFactor = 1;  // 2 in the 40-column mode
  int cursorFirst = 0, cursorLast = -1;
};

// A character of the font in the given colours, as the mode draws it.
inline CellLook lookOf(const Font& font, int mode, std::uint8_t character, std::uint32_t fg, std::uint32_t bg) {
  return CellLook{&font.glyphs[character], character >= 0xC0 && character <= 0xDF, fg, bg,
                  mode == console::mode40x25 ? 2 : 1};
}

// A pixel of the picture, in picture coordinates (0..719, 0..399).
using PictureAt = std::function<std::uint32_t(int x, int y)>;

// Empty when the cell at 1-based (column, row) looks as described, else the first wrong pixel.
inline std::string cellMismatch(const PictureAt& at, int column, int row, const CellLook& look) {
  int width = 9 * look.widthFactor;
  for (int line = 0; line < 16; ++line) {
    for (int dot = 0; dot < 9; ++dot) {
      unsigned rowBits = look.glyph ? (*look.glyph)[line] : 0u;
      bool on = dot < 8 ? (rowBits >> (7 - dot)) & 1u : look.lineGraphics && (rowBits & 1u);
      if (line >= look.cursorFirst && line <= look.cursorLast) on = true;
      std::uint32_t want = on ? look.foreground : look.background;
      for (int copy = 0; copy < look.widthFactor; ++copy) {
        int x = (column - 1) * width + dot * look.widthFactor + copy, y = (row - 1) * 16 + line;
        std::uint32_t got = at(x, y) & 0xFFFFFF;
        if (got != want) {
          char text[120];
          std::snprintf(text, sizeof text, "line %d dot %d (x %d, y %d): %06X, expected %06X", line, dot, x, y, got,
                        want);
          return text;
        }
      }
    }
  }
  return {};
}

}  // namespace window_test
