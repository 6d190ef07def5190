// Where the picture goes in windows of many sizes, and which driver position a click is for.
#include "console/backends/window/raster/view_geometry.h"

#include <gtest/gtest.h>

#include "console/console.h"

namespace {

using namespace console::backends::window;

TEST(ViewGeometry, WholeScalesCentredAndShrinkingOnlyBelowThePicture) {
  struct Case {
    int windowWidth, windowHeight;
    Viewport expected;
  };
  const Case cases[] = {
      {720, 400, {0, 0, 720, 400, 1}},
      {1440, 800, {0, 0, 1440, 800, 2}},
      {1920, 1080, {240, 140, 1440, 800, 2}},  // full HD: 2, not a blurred 2.67
      {3840, 2160, {120, 80, 3600, 2000, 5}},
      {800, 600, {40, 100, 720, 400, 1}},
      {1439, 1000, {359, 300, 720, 400, 1}},
      {360, 400, {0, 100, 360, 200, 0}},   // narrower than the picture: shrunk, shape kept
      {1000, 300, {230, 0, 540, 300, 0}},  // lower than the picture
      {0, 0, {0, 0, 1, 1, 0}},             // a window minimised to nothing
  };
  for (const Case& c : cases) {
    Viewport v = fitPicture(c.windowWidth, c.windowHeight);
    EXPECT_EQ(v.x_px, c.expected.x_px) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(v.y_px, c.expected.y_px) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(v.width_px, c.expected.width_px) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(v.height_px, c.expected.height_px) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(v.scale, c.expected.scale) << c.windowWidth << "x" << c.windowHeight;
  }
}

TEST(ViewGeometry, WindowPixelsGiveTheDriverPositionOfTheirCellInBothModes) {
  Viewport fullHd = fitPicture(1920, 1080);  // picture at (240, 140), every pixel 2 x 2
  Viewport shrunk = fitPicture(360, 200);    // every pixel halved
  struct Case {
    Viewport viewport;
    int mode, x_px, y_px;
    MouseUnits expected;
  };
  const int m80 = console::mode80x25, m40 = console::mode40x25;
  const Case cases[] = {
      {fullHd, m80, 240, 140, {0, 0}},
      {fullHd, m80, 240 + 18 * 5 + 17, 140 + 32 * 3 + 31, {40, 24}},  // last pixel of cell (6, 4)
      {fullHd, m80, 240 + 18 * 5 + 18, 140 + 32 * 3 + 32, {48, 32}},  // first of cell (7, 5)
      {fullHd, m40, 240 + 36 * 5 + 35, 140, {80, 0}},                 // 40 columns: 16 units each
      {fullHd, m40, 240 + 36 * 5 + 36, 140, {96, 0}},
      {fullHd, m80, 0, 0, {0, 0}},  // in the black bars: the nearest edge
      {fullHd, m80, 1919, 1079, {79 * 8, 24 * 8}},
      {fullHd, m40, 1919, 1079, {39 * 16, 24 * 8}},
      {shrunk, m40, 359, 199, {39 * 16, 24 * 8}},
      {shrunk, m80, 9, 8, {16, 8}},
  };
  for (const Case& c : cases) {
    MouseUnits u = mouseUnitsAt(c.viewport, c.mode, c.x_px, c.y_px);
    EXPECT_EQ(u.x, c.expected.x) << "mode " << c.mode << " at " << c.x_px << "," << c.y_px;
    EXPECT_EQ(u.y, c.expected.y) << "mode " << c.mode << " at " << c.x_px << "," << c.y_px;
    CellPosition cell = mouseCell(c.mode, u.x, u.y);
    EXPECT_EQ(cell.column, u.x / (c.mode == m40 ? 16 : 8) + 1);
    EXPECT_EQ(cell.row, u.y / 8 + 1);
  }
  // The driver's position from a program that moved it off the screen still names a screen cell.
  CellPosition outside = mouseCell(m40, 5000, -8);
  EXPECT_EQ(outside.column, 40);
  EXPECT_EQ(outside.row, 1);
}

}  // namespace
