// The window as it is drawn: a known screen rasterised, shown through SDL (offscreen video driver,
// software renderer, so no display and no graphics driver are needed) and read back pixel by pixel.
#include "console/backends/window/sdl/window_presenter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/console/window/cell_pixels.h"

namespace {

using namespace console::backends::window;
using namespace window_test;

constexpr std::uint32_t unevenBlock = 0x123456;  // no colour of the tests

class WindowPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    auto loaded = loadFontFile(defaultFontPath, error);
    ASSERT_TRUE(loaded) << error << " (tools/install-deps.sh installs the package console-data)";
    font = *loaded;
    PresenterOptions options;
    options.width_px = pictureWidth_px;
    options.height_px = pictureHeight_px;
    options.softwareRenderer = true;
    presenter = WindowPresenter::open(options, error);
    ASSERT_TRUE(presenter) << error;
  }

  void put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    window_test::put(picture, column, row, character, attribute);
  }

  // Renders, uploads what changed, presents, and reads the window back.
  void show() {
    presenter->upload(raster, renderPicture(raster, picture, font));
    presenter->present();
    shown = presenter->readPixels(shownWidth, shownHeight);
    ASSERT_FALSE(shown.empty()) << SDL_GetError();
  }

  // The window's pixels of a picture pixel, at the window's current scale and letterbox: all of
  // its scale x scale block must have the same colour.
  std::string mismatch(int column, int row, CellLook look) {
    Viewport v = presenter->viewport();
    auto at = [&](int x, int y) {
      auto windowPixel = [&](int dx, int dy) {
        return shown[static_cast<std::size_t>(v.y_px + y * v.scale + dy) * shownWidth + v.x_px + x * v.scale + dx];
      };
      for (int dy = 0; dy < v.scale; ++dy)
        for (int dx = 0; dx < v.scale; ++dx)
          if (windowPixel(dx, dy) != windowPixel(0, 0)) return unevenBlock;
      return windowPixel(0, 0);
    };
    return cellMismatch(at, column, row, look);
  }
  CellLook look(std::uint8_t character, std::uint32_t fg, std::uint32_t bg) {
    return lookOf(font, picture.mode, character, fg, bg);
  }

  Font font;
  std::unique_ptr<WindowPresenter> presenter;
  TextPicture picture = blankPicture(console::mode80x25);
  TextRaster raster;
  std::vector<std::uint32_t> shown;
  int shownWidth = 0, shownHeight = 0;
};

TEST_F(WindowPresenterTest, ShowsTheTextScreenAsTheAdapterDrawsIt) {
  put(1, 1, 'K', 0x1E);
  put(2, 1, 0xC4, 0x1E);  // ─ joins its neighbour through the ninth column
  put(3, 1, 0xC4, 0x1E);
  put(10, 5, 'B', 0x9B);  // blinking
  put(20, 7, 0xC9, 0x07);
  picture.mouseShown = true;
  picture.mouseColumn = 20;
  picture.mouseRow = 7;
  picture.time_us = console::frameStart_us(3);
  show();
  EXPECT_EQ(shownWidth, 720);
  EXPECT_EQ(shownHeight, 400);
  EXPECT_EQ(mismatch(1, 1, look('K', yellow, blue)), "");
  EXPECT_EQ(mismatch(2, 1, look(0xC4, yellow, blue)), "");
  std::uint32_t ninthOfLine = shown[7 * 720 + 9 + 8] & 0xFFFFFF, firstOfNext = shown[7 * 720 + 18] & 0xFFFFFF;
  EXPECT_EQ(ninthOfLine, yellow);
  EXPECT_EQ(firstOfNext, yellow);
  EXPECT_EQ(mismatch(10, 5, look('B', lightCyan, blue)), "");
  EXPECT_EQ(mismatch(20, 7, look(0xC9, black, lightGrey)), "");  // under the mouse: inverted

  picture.time_us = console::frameStart_us(16);  // the blink's dark phase
  show();
  EXPECT_EQ(mismatch(10, 5, CellLook{nullptr, false, lightCyan, blue}), "");
  EXPECT_EQ(mismatch(1, 1, look('K', yellow, blue)), "");
}

TEST_F(WindowPresenterTest, FortyColumnsDoubleTheCellsAndPaletteChangesShow) {
  picture.mode = console::mode40x25;
  put(15, 6, 'A', 0x31);
  put(16, 6, 0xCD, 0x31);  // ═ in the 40-column mode: the ninth column doubled as well
  put(3, 20, 'x', 0x07);
  show();
  EXPECT_EQ(mismatch(15, 6, look('A', blue, cyan)), "");
  EXPECT_EQ(mismatch(16, 6, look(0xCD, blue, cyan)), "");
  for (int i = 0; i < 16; ++i) picture.vga.paletteRegisters[i] = static_cast<std::uint8_t>(i);
  picture.vga.colourTable[1] = {63, 63, 21};
  picture.vga.colourTable[3] = {0, 0, 21};
  show();
  EXPECT_EQ(mismatch(15, 6, look('A', gold, navy)), "");
  EXPECT_EQ(mismatch(16, 6, look(0xCD, gold, navy)), "");
  EXPECT_EQ(mismatch(3, 20, look('x', lightGrey, black)), "");
}

TEST_F(WindowPresenterTest, LargerWindowsScaleByWholeNumbersWithBlackBars) {
  put(40, 13, 0xDB, 0x06);
  put(41, 13, 'z', 0x17);
  show();
  SDL_SetWindowSize(presenter->sdlWindow(), 1920, 1080);
  show();
  ASSERT_EQ(shownWidth, 1920);
  Viewport v = presenter->viewport();
  EXPECT_EQ(v.scale, 2);
  EXPECT_EQ(v.x_px, 240);
  EXPECT_EQ(v.y_px, 140);
  EXPECT_EQ(mismatch(40, 13, look(0xDB, brown, black)), "");
  EXPECT_EQ(mismatch(41, 13, look('z', lightGrey, blue)), "");
  // The bars around the picture are black.
  for (std::size_t bar : {std::size_t{0}, std::size_t{1919}, std::size_t{1079} * 1920, std::size_t{139} * 1920 + 960})
    EXPECT_EQ(shown[bar] & 0xFFFFFF, black) << bar;
  // A click in the window reaches the driver as the cell under it.
  MouseUnits u = presenter->mouseUnitsAt(console::mode80x25, 240 + 41 * 18 - 1, 140 + 13 * 32 - 1);
  EXPECT_EQ(u.x, 40 * 8);
  EXPECT_EQ(u.y, 12 * 8);
}

TEST_F(WindowPresenterTest, FullScreenTogglesBackAndForth) {
  EXPECT_FALSE(presenter->fullScreen());
  presenter->toggleFullScreen();
  EXPECT_TRUE(presenter->fullScreen());
  presenter->toggleFullScreen();
  EXPECT_FALSE(presenter->fullScreen());
}

}  // namespace
