#include "hpgl2_labels.h"

#include <algorithm>

#include "hpgl2_drawing.h"
#include "hpgl2_lexer.h"

namespace converter::hpgl2 {

struct LabelGeometry {
  double width = 0.0, height = 0.0;  // character size, plotter units
  Vector2 along, up;                 // unit vectors of the text direction, plotter units
  Vector2 advance, lineFeed;         // one character cell further, one line down
  int horizontal = 0, vertical = 0;  // DXF alignment
  Vector2 shift;                     // LO 11 to 19: half a cell away from the origin
};

LabelGeometry labelGeometry(const Hpgl2Plotter& plotter) {
  const LabelStyle& style = plotter.label;
  const PlotFrame& frame = plotter.frame;
  LabelGeometry g;
  Vector2 span = frame.p2 - frame.p1;
  if (style.sizeRelative) {
    g.width = std::fabs(style.size.x / 100.0 * span.x);
    g.height = std::fabs(style.size.y / 100.0 * span.y);
  } else {
    g.width = std::fabs(style.size.x * plotterUnitsPerCentimetre);
    g.height = std::fabs(style.size.y * plotterUnitsPerCentimetre);
  }
  Vector2 direction = style.direction;
  if (style.directionRelative) direction = {direction.x * span.x, direction.y * span.y};
  double angle = std::atan2(direction.y, direction.x);
  if (!std::isfinite(angle)) angle = 0.0;
  g.along = {std::cos(angle), std::sin(angle)};
  g.up = {-g.along.y, g.along.x};
  g.advance = g.along * (1.5 * g.width * (1.0 + style.extraSpace.x));
  g.lineFeed = g.up * (-2.0 * g.height * (1.0 + style.extraSpace.y));
  int origin = style.origin;
  int position = origin > 10 ? origin - 10 : origin;  // 1..9: column of three by row of three
  g.horizontal = (position - 1) / 3;                  // 0 left, 1 centre, 2 right
  int row = (position - 1) % 3;                       // 0 bottom, 1 middle, 2 top
  g.vertical = row == 0 ? 0 : row == 1 ? 2 : 3;
  if (origin > 10) {
    double sideways = g.horizontal == 0 ? 0.5 : g.horizontal == 2 ? -0.5 : 0.0;
    double upwards = row == 0 ? 0.5 : row == 2 ? -0.5 : 0.0;
    g.shift = g.along * (sideways * g.width) + g.up * (upwards * g.height);
  }
  return g;
}

// One line of a label as a TEXT entity whose alignment point is `anchor` (plotter units).
void writeLabelLine(Hpgl2Plotter& plotter, DxfOutput& output, const LabelGeometry& g, Vector2 anchor,
                    const std::string& line) {
  if (line.empty()) return;
  const PlotFrame& frame = plotter.frame;
  TextEntity text;
  text.at = pageOf(plotter, anchor + g.shift);
  text.height = g.height / plotterUnitsPerMillimetre;
  text.rotationDegrees = std::fmod(std::atan2(g.along.y, g.along.x) / degrees + frame.rotationDegrees + 360.0, 360.0);
  text.widthFactor = g.height > 0 ? std::clamp(g.width / g.height / standardAspect, 0.01, 100.0) : 1.0;
  text.obliqueDegrees = std::clamp(std::atan(plotter.label.slant) / degrees, -85.0, 85.0);
  text.horizontal = g.horizontal;
  text.vertical = g.vertical;
  text.text = line;
  // The cells the line takes, for the extents.
  double width = 1.5 * g.width * static_cast<double>(line.size());
  double left = -width * g.horizontal / 2.0;
  double bottom = g.vertical == 0 ? 0.0 : g.vertical == 2 ? -g.height / 2 : -g.height;
  const Vector2 corners[4] = {
      {left, bottom}, {left + width, bottom}, {left + width, bottom + g.height}, {left, bottom + g.height}};
  for (int i = 0; i < 4; ++i)
    text.box[i] = pageOf(plotter, anchor + g.shift + g.along * corners[i].x + g.up * corners[i].y);
  writePenText(output, plotter.drawing, layerPen(plotter), text);
}

// A label: one TEXT entity per line; the pen ends after the last character, as on paper.
void plotLabel(Hpgl2Plotter& plotter, DxfOutput& output, const std::string& label) {
  settleDot(plotter, output);
  endStroke(plotter, output);
  LabelGeometry g = labelGeometry(plotter);
  Vector2 lineOrigin = plotter.pen;  // where the current line's alignment point is
  std::string line;
  double column = 0;     // cells from the line origin where `line` begins (left-aligned)
  double lineStart = 0;  // column at which `line` began
  auto flush = [&]() {
    if (!line.empty()) {
      Vector2 anchor = g.horizontal == 0 ? lineOrigin + g.advance * lineStart : lineOrigin;
      writeLabelLine(plotter, output, g, anchor, line);
    }
    line.clear();
    lineStart = column;
  };
  for (unsigned char c : label) {
    if (c == '\r') {
      flush();
      column = lineStart = 0;
    } else if (c == '\n') {
      flush();
      lineOrigin = lineOrigin + g.lineFeed;
    } else if (c == '\b') {
      flush();
      column = lineStart = std::max(0.0, column - 1);
    } else if (c >= 0x20) {
      line.push_back(c < 0x7F ? static_cast<char>(c) : '?');
      column += 1;
    }
  }
  double lineLength = column;
  flush();
  // The pen stands after the last character: for centred and right-aligned lines the line
  // reaches half or all of its length back from the origin.
  placePen(plotter, lineOrigin + g.advance * (lineLength - lineLength * g.horizontal / 2.0));
}

void readLabel(Hpgl2Plotter& plotter, std::string& text) {
  readLabelText(plotter.input, plotter.label.terminator, text);
  if (plotter.label.terminatorPrinted) text.push_back(static_cast<char>(plotter.label.terminator));
}

void symbolAtPen(Hpgl2Plotter& plotter, DxfOutput& output) {
  if (plotter.label.symbol == 0) return;
  LabelGeometry g = labelGeometry(plotter);
  g.horizontal = 1;
  g.vertical = 2;
  g.shift = {};
  writeLabelLine(plotter, output, g, plotter.pen, std::string(1, plotter.label.symbol));
}

// CP: moves by character cells and lines; without numbers a carriage return and line feed.
void characterPlot(Hpgl2Plotter& plotter, DxfOutput& output) {
  endStroke(plotter, output);
  LabelGeometry g = labelGeometry(plotter);
  double cells[2];
  if (readNumbers(plotter.input, cells, 2) < 2) {
    placePen(plotter, plotter.carriageReturn + g.lineFeed);
    plotter.carriageReturn = plotter.pen;
    return;
  }
  Vector2 target = plotter.pen + g.advance * cells[0] - g.lineFeed * cells[1];
  placePen(plotter, target);
}

}  // namespace converter::hpgl2
