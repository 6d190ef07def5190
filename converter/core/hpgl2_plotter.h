// The HP-GL/2 reading: carries out each instruction as the language defines it — user units
// (SC, IP, IR), rotation (RO), absolute and relative moves, arcs, circles, wedges, rectangles,
// polygon mode, encoded polylines (PE), labels and pens — and hands the result to the pen writer
// in millimetres of the page (40 plotter units to the millimetre).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "conversion_progress.h"
#include "dxf_pen_writer.h"
#include "plot_input.h"

namespace converter {

struct Vector2 {
  double x = 0.0;
  double y = 0.0;
};

// Where user units land in plotter units, and how the page is turned.
struct PlotFrame {
  Vector2 p1{0.0, 0.0};          // scaling points, plotter units
  Vector2 p2{33600.0, 47520.0};  // the A0 sheet when the plot sets none
  bool scaling = false;
  Vector2 userOrigin;  // user coordinates of P1
  Vector2 unitsPerUser{1.0, 1.0};
  Vector2 scaleMin, scaleMax;  // the SC window, kept for IR
  int rotationDegrees = 0;     // 0, 90, 180 or 270
};

struct LabelStyle {
  unsigned char terminator = 0x03;
  bool terminatorPrinted = false;
  bool sizeRelative = true;  // SR (or the default) rather than SI
  Vector2 size{0.5, 0.75};   // SR: percent of P2 - P1; SI: centimetres
  bool directionRelative = false;
  Vector2 direction{1.0, 0.0};  // run and rise
  double slant = 0.0;           // tangent of the slant angle
  int origin = 1;               // LO
  Vector2 extraSpace;           // ES: character and line spacing added, in cells
  char symbol = 0;              // SM
  std::string buffered;         // BL
};

// One element of the polygon buffer, in plotter units.
struct PolygonItem {
  enum Kind : std::uint8_t { moveTo, lineTo, arc, circle, close } kind;
  Vector2 point;   // end point (moveTo, lineTo, arc) or centre (circle)
  Vector2 centre;  // arc
  double radius = 0.0;
  double sweepRadians = 0.0;  // arc, from the previous point around the centre
};

constexpr std::size_t maxPolygonItems = 65536;  // a full buffer takes no more, as on a plotter

struct Hpgl2Plotter {
  PlotInput input;
  PenDrawing drawing;
  PlotFrame frame;
  LabelStyle label;
  Vector2 pen;             // plotter units
  Vector2 carriageReturn;  // where CP without numbers returns to
  bool penDown = false;
  bool dotPending = false;  // the pen went down here and has drawn nothing yet
  bool relative = false;
  int penNumber = 1;
  Vector2 tickPercent{0.5, 0.5};  // TL: up and down
  bool polygonMode = false;
  bool polygonOutlined = false;
  std::vector<PolygonItem> polygon;
  Vector2 colourMin{0, 0}, colourMax{255, 255};  // CR: red and green ranges...
  double blueMin = 0, blueMax = 255;             // ...and blue
  std::string text;                              // label text being read
};

// Start values of a plotter and its pen layers.
void resetHpgl2Plotter(Hpgl2Plotter& plotter);

// Reads and carries out instructions until the input ends or `progress` asks to stop (told between
// instructions), then ends the open polyline.
void runHpgl2(Hpgl2Plotter& plotter, DxfOutput& output, ConversionProgress* progress);

// The page position of a point in plotter units, in millimetres.
PagePoint pagePoint(const PlotFrame& frame, Vector2 plotterUnits);

}  // namespace converter
