// The rasteriser against a font whose every glyph differs and uses its eighth column, so a wrong
// glyph, a wrong ninth column or a wrong colour shows in the pixels.
#include "console/backends/window/raster/text_raster.h"

#include <gtest/gtest.h>

#include "tests/console/window/cell_pixels.h"

namespace {

using namespace console::backends::window;
using namespace window_test;

Font patternFont() {
  Font font;
  for (int c = 0; c < 256; ++c)
    for (int line = 0; line < 16; ++line) font.glyphs[c][line] = static_cast<std::uint8_t>((c * 37 + line * 11) | 1);
  return font;
}

struct Fixture {
  Font font = patternFont();
  TextPicture picture;
  TextRaster raster;
  Fixture(int mode = console::mode80x25) : picture(blankPicture(mode)) {}
  void put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    window_test::put(picture, column, row, character, attribute);
  }
  ChangedRows render() { return renderPicture(raster, picture, font); }
  std::string mismatch(int column, int row, CellLook look) {
    auto at = [this](int x, int y) { return raster.pixels[y * pictureWidth_px + x]; };
    return cellMismatch(at, column, row, look);
  }
  CellLook look(std::uint8_t character, std::uint32_t fg, std::uint32_t bg) {
    return lookOf(font, picture.mode, character, fg, bg);
  }
};

TEST(TextRaster, CellsShowTheirGlyphInTheirColoursInBothModes) {
  struct Case {
    int mode, column, row;
    std::uint8_t character, attribute;
    std::uint32_t fg, bg;
  };
  const Case cases[] = {
      {console::mode80x25, 1, 1, 'K', 0x1E, yellow, blue},
      {console::mode80x25, 80, 25, 0xC4, 0x4F, white, red},        // box line: ninth column repeats
      {console::mode80x25, 40, 12, 0xDF, 0x07, lightGrey, black},  // last of the line graphics
      {console::mode80x25, 41, 12, 0xE0, 0x07, lightGrey, black},  // first after them: ninth blank
      {console::mode80x25, 2, 3, 0xBF, 0x30, black, cyan},         // just before them: ninth blank
      {console::mode40x25, 1, 1, 'K', 0x1E, yellow, blue},         // every dot doubled
      {console::mode40x25, 40, 25, 0xC9, 0x3A, lightGreen, cyan},
  };
  for (const Case& c : cases) {
    Fixture f(c.mode);
    f.put(c.column, c.row, c.character, c.attribute);
    f.render();
    EXPECT_EQ(f.mismatch(c.column, c.row, f.look(c.character, c.fg, c.bg)), "")
        << "mode " << c.mode << " character " << int(c.character);
  }
}

TEST(TextRaster, BlinkingCellsLoseTheirGlyphInTheDarkPhaseAndKeepADarkBackground) {
  Fixture f;
  f.put(5, 5, 'X', 0xF1);  // blinking blue on light grey (bit 7 is blink, not a bright background)
  f.put(6, 5, 'Y', 0x71);  // the same without blink: never changes
  f.picture.time_us = console::frameStart_us(15);
  f.render();
  EXPECT_EQ(f.mismatch(5, 5, f.look('X', blue, lightGrey)), "");
  f.picture.time_us = console::frameStart_us(16);
  ChangedRows changed = f.render();
  EXPECT_EQ(f.mismatch(5, 5, CellLook{nullptr, false, blue, lightGrey}), "");
  EXPECT_EQ(f.mismatch(6, 5, f.look('Y', blue, lightGrey)), "");
  EXPECT_EQ(changed.first, 4);
  EXPECT_EQ(changed.last, 4);
  f.picture.time_us = console::frameStart_us(32);
  f.render();
  EXPECT_EQ(f.mismatch(5, 5, f.look('X', blue, lightGrey)), "");
}

TEST(TextRaster, ColoursComeThroughThePaletteRegistersAndTheColourTable) {
  Fixture f(console::mode40x25);
  f.put(3, 2, 'G', 0x31);
  f.put(3, 20, 'H', 0x02);
  f.render();
  // The game's own palette: register i selects entry i; entry 1 golden, entry 3 dark navy.
  for (int i = 0; i < 16; ++i) f.picture.vga.paletteRegisters[i] = static_cast<std::uint8_t>(i);
  f.picture.vga.colourTable[1] = {63, 63, 21};
  f.picture.vga.colourTable[3] = {0, 0, 21};
  ChangedRows changed = f.render();
  EXPECT_EQ(f.mismatch(3, 2, f.look('G', yellow, navy)), "");
  EXPECT_EQ(f.mismatch(3, 20, f.look('H', green, black)), "");
  EXPECT_EQ(changed.first, 1);
  EXPECT_EQ(changed.last, 1);  // only the row whose colours changed; a drift step costs one row
  // A drifting colour: every step of a component shows, scaled from 6 to 8 bits.
  f.picture.vga.colourTable[1] = {22, 40, 62};
  f.render();
  EXPECT_EQ(f.mismatch(3, 2, f.look('G', 0x59A2FB, navy)), "");
}

TEST(TextRaster, TheMouseCellShowsInvertedColours) {
  Fixture f(console::mode40x25);
  f.put(7, 9, 'M', 0x9E);  // blinking yellow on blue
  f.picture.mouseShown = true;
  f.picture.mouseColumn = 7;
  f.picture.mouseRow = 9;
  f.picture.time_us = console::frameStart_us(16);  // the blink's dark phase: the pointer does not blink
  f.render();
  // (9Eh AND 77h) XOR 77h = 61h: blue on brown, character kept.
  EXPECT_EQ(f.mismatch(7, 9, f.look('M', blue, brown)), "");
  f.picture.mouseColumn = 8;
  ChangedRows changed = f.render();
  EXPECT_EQ(f.mismatch(7, 9, CellLook{nullptr, false, yellow, blue, 2}), "");
  EXPECT_EQ(f.mismatch(8, 9, f.look(' ', black, lightGrey)), "");
  EXPECT_EQ(changed.first, 8);
  f.picture.mouseShown = false;
  f.render();
  EXPECT_EQ(f.mismatch(8, 9, f.look(' ', lightGrey, black)), "");
}

TEST(TextRaster, CursorShapesAsTheBiosEmulatesThemOnSixteenLines) {
  struct Case {
    std::uint8_t start, end;
    int first, last;
  };
  const Case cases[] = {
      {6, 7, 13, 14},    // the text modes' underline
      {0, 7, 0, 15},     // full block
      {4, 7, 8, 15},     // lower half
      {5, 7, 12, 14},    // thick underline
      {0, 3, 0, 3},      // upper part stays where it is
      {13, 14, 13, 14},  // already in lines of the 16-line cell
      {12, 31, 12, 15},  // clipped to the cell
      {0x20, 7, 0, -1},  // hidden by bit 5
      {7, 6, 0, -1},     // start below end: no cursor
  };
  for (const Case& c : cases) {
    CursorLines lines = cursorLines({c.start, c.end});
    if (c.last < 0) {
      EXPECT_FALSE(lines.visible()) << int(c.start) << "," << int(c.end);
    } else {
      EXPECT_EQ(lines.first, c.first) << int(c.start) << "," << int(c.end);
      EXPECT_EQ(lines.last, c.last) << int(c.start) << "," << int(c.end);
    }
  }
}

TEST(TextRaster, TheCursorBlinksInTheCellsForegroundEveryEightFrames) {
  Fixture f;
  f.put(10, 4, 'c', 0x1E);
  f.picture.cursor = {6, 7};
  f.picture.cursorColumn = 10;
  f.picture.cursorRow = 4;
  CellLook withCursor = f.look('c', yellow, blue);
  withCursor.cursorFirst = 13;
  withCursor.cursorLast = 14;
  f.picture.time_us = console::frameStart_us(7);
  f.render();
  EXPECT_EQ(f.mismatch(10, 4, withCursor), "");
  f.picture.time_us = console::frameStart_us(8);
  f.render();
  EXPECT_EQ(f.mismatch(10, 4, f.look('c', yellow, blue)), "");
  f.picture.time_us = console::frameStart_us(16);
  f.picture.cursorColumn = 11;
  f.render();
  EXPECT_EQ(f.mismatch(10, 4, f.look('c', yellow, blue)), "");
  CellLook movedCursor = f.look(' ', lightGrey, black);
  movedCursor.cursorFirst = 13;
  movedCursor.cursorLast = 14;
  EXPECT_EQ(f.mismatch(11, 4, movedCursor), "");
}

TEST(TextRaster, OnlyWhatChangedIsDrawnAgain) {
  Fixture f;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) f.put(column, row, static_cast<std::uint8_t>(column + row), 0x1F);
  ChangedRows first = f.render();
  EXPECT_EQ(first.first, 0);
  EXPECT_EQ(first.last, 24);
  EXPECT_TRUE(f.render().empty());  // an idle frame touches nothing
  std::vector<std::uint32_t> before = f.raster.pixels;
  f.put(33, 17, 0xDB, 0x4E);
  ChangedRows changed = f.render();
  EXPECT_EQ(changed.first, 16);
  EXPECT_EQ(changed.last, 16);
  EXPECT_EQ(f.mismatch(33, 17, f.look(0xDB, yellow, red)), "");
  int changedPixels = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == f.raster.pixels[i]) continue;
    ++changedPixels;
    int x = static_cast<int>(i % pictureWidth_px), y = static_cast<int>(i / pictureWidth_px);
    EXPECT_TRUE(x / 9 == 32 && y / 16 == 16) << "pixel outside the changed cell: " << x << "," << y;
  }
  EXPECT_GT(changedPixels, 0);
  // A mode switch draws the whole picture in the new cell width.
  f.picture.mode = console::mode40x25;
  ChangedRows all = f.render();
  EXPECT_EQ(all.first, 0);
  EXPECT_EQ(all.last, 24);
  EXPECT_EQ(f.mismatch(40, 25, f.look(static_cast<std::uint8_t>(65), white, blue)), "");
}

}  // namespace
