// Where the 720 x 400 picture goes in a window of any size, and which driver position a pixel of
// the window is for the mouse.
//
// Pixels stay square: 720 x 400 times a whole number (1440 x 800, 2160 x 1200, ...), black bars
// around the rest. The old monitors stretched the 400 lines to a 4:3 screen, 1.35 times as tall as
// wide, but no whole factor does that: a 1.35 scale doubles some scan lines of every glyph and not
// others (or blurs them), so box lines and letters come out uneven. Sharp, even glyphs matter more
// than the slightly taller shape.
#pragma once

namespace console::backends::window {

struct Viewport {
  int x_px = 0, y_px = 0, width_px = 0, height_px = 0;
  int scale = 0;  // the whole factor, or 0 when the window is smaller than the picture
};

// The largest whole scale that fits, centred; a window smaller than the picture gets it shrunk
// to fit, keeping the shape.
Viewport fitPicture(int windowWidth_px, int windowHeight_px);

struct PicturePixel {
  int x = 0, y = 0;
};
// The picture pixel shown at a window pixel; outside the picture the nearest one on its edge.
PicturePixel picturePixelAt(const Viewport& viewport, int x_px, int y_px);

// The mouse driver's coordinates for the cell under a window pixel: 8 units a row, 8 a column in
// the 80-column mode and 16 in the 40-column mode; the driver moves by whole cells in text modes.
struct MouseUnits {
  int x = 0, y = 0;
};
MouseUnits mouseUnitsAt(const Viewport& viewport, int mode, int x_px, int y_px);

// The 1-based cell the driver's pointer stands on, for drawing it.
struct CellPosition {
  int column = 1, row = 1;
};
CellPosition mouseCell(int mode, int x_units, int y_units);

}  // namespace console::backends::window
