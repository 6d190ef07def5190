// What one text cell must look like in a picture: the glyph's dots in the foreground colour, the
// rest in the background, the ninth column as the adapter makes it, every dot doubled in width in
// the 40-column mode.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "console/backends/window/raster/font.h"

namespace window_test {

struct CellLook {
  const console::backends::window::GlyphRows* glyph = nullptr;  // nullptr: no glyph (blinked off)
  bool lineGraphics = false;                          // the ninth column repeats the eighth
  std::uint32_t foreground = 0, background = 0;
  int widthFactor = 1;  // 2 in the 40-column mode
  int cursorFirst = 0, cursorLast = -1;
};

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
          std::snprintf(text, sizeof text, "line %d dot %d (x %d, y %d): %06X, expected %06X", line, dot, x, y,
                        got, want);
          return text;
        }
      }
    }
  }
  return {};
}

}  // namespace window_test
