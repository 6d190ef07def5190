/*
 * Places the picture in a window and leads window pixels back through that placement to picture
 * pixels, driver units and cells. Everything is computed from the arguments, so a caller must pass
 * the Viewport that matches the window's present size.
 */
#include "console/backends/window/raster/view_geometry.h"

#include <algorithm>

#include "console/backends/window/raster/text_raster.h"
#include "console/core/devices.h"

namespace console::backends::window {

Viewport fitPicture(int windowWidth_px, int windowHeight_px) {
  Viewport v;
  int w = std::max(windowWidth_px, 1), h = std::max(windowHeight_px, 1);
  // Division rounds down: 1920 x 1080 gives min(2, 2) = 2, so 1440 x 800 at 240, 140. At 0 the
  // tighter side decides: 600 x 500 gives 600 x 333.
  v.scale = std::min(w / pictureWidth_px, h / pictureHeight_px);
  if (v.scale > 0) {
    v.width_px = pictureWidth_px * v.scale;
    v.height_px = pictureHeight_px * v.scale;
  } else if (static_cast<long long>(w) * pictureHeight_px <= static_cast<long long>(h) * pictureWidth_px) {
    v.width_px = w;
    v.height_px = std::max(1, w * pictureHeight_px / pictureWidth_px);
  } else {
    v.height_px = h;
    v.width_px = std::max(1, h * pictureWidth_px / pictureHeight_px);
  }
  v.x_px = (w - v.width_px) / 2;
  v.y_px = (h - v.height_px) / 2;
  return v;
}

PicturePixel picturePixelAt(const Viewport& v, int x_px, int y_px) {
  if (v.width_px <= 0 || v.height_px <= 0) return {};
  auto toPicture = [](int at, int origin, int extent, int pictureExtent) {
    long long inside = std::clamp(at - origin, 0, extent - 1);
    return static_cast<int>(inside * pictureExtent / extent);
  };
  return {toPicture(x_px, v.x_px, v.width_px, pictureWidth_px), toPicture(y_px, v.y_px, v.height_px, pictureHeight_px)};
}

MouseUnits mouseUnitsAt(const Viewport& v, int mode, int x_px, int y_px) {
  PicturePixel p = picturePixelAt(v, x_px, y_px);
  int cellWidth = pictureWidth_px / pictureColumns(mode);
  // Dividing before multiplying snaps to the cell's left edge: in 80 columns x = 100 gives 100 / 9
  // = 11, then 88 units, which mouseCell turns into column 12.
  return {p.x / cellWidth * mouseUnitsPerColumn(mode), p.y / cellHeight_px * mouseUnitsPerRow};
}

CellPosition mouseCell(int mode, int x_units, int y_units) {
  int column = std::clamp(x_units / mouseUnitsPerColumn(mode) + 1, 1, pictureColumns(mode));
  int row = std::clamp(y_units / mouseUnitsPerRow + 1, 1, pictureRows);
  return {column, row};
}

}  // namespace console::backends::window
