#include "hpgl2_plotter.h"

#include <algorithm>
#include <cmath>

#include "hpgl2_lexer.h"

namespace converter {

namespace {

constexpr double plotterUnitsPerMillimetre = 40.0;
constexpr double plotterUnitsPerCentimetre = 400.0;
constexpr double degrees = M_PI / 180.0;
constexpr Vector2 defaultP2{33600.0, 47520.0};
// Width to height of the default characters (SI without numbers); the DXF width factor is 1 there.
constexpr double standardAspect = 0.187 / 0.269;

Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
Vector2 operator*(Vector2 a, double f) { return {a.x * f, a.y * f}; }
double length(Vector2 a) { return std::hypot(a.x, a.y); }

bool isFinite(Vector2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }

// The pen goes only where a number can follow it.
void placePen(Hpgl2Plotter& plotter, Vector2 point) {
  if (isFinite(point)) plotter.pen = point;
}

// ---- units --------------------------------------------------------------------------------------

Vector2 toPlotter(const PlotFrame& frame, Vector2 user) {
  if (!frame.scaling) return user;
  return {frame.p1.x + (user.x - frame.userOrigin.x) * frame.unitsPerUser.x,
          frame.p1.y + (user.y - frame.userOrigin.y) * frame.unitsPerUser.y};
}

Vector2 deltaToPlotter(const PlotFrame& frame, Vector2 delta) {
  if (!frame.scaling) return delta;
  return {delta.x * frame.unitsPerUser.x, delta.y * frame.unitsPerUser.y};
}

// A user-unit length along X (radii of circles and wedges).
double lengthToPlotter(const PlotFrame& frame, double userLength) {
  return frame.scaling ? userLength * std::fabs(frame.unitsPerUser.x) : userLength;
}

// Arcs turn the other way on the page when the scaling mirrors one axis.
bool mirrored(const PlotFrame& frame) {
  return frame.scaling && (frame.unitsPerUser.x < 0) != (frame.unitsPerUser.y < 0);
}

Vector2 turn(int rotationDegrees, Vector2 v) {
  switch (rotationDegrees) {
    case 90: return {-v.y, v.x};
    case 180: return {-v.x, -v.y};
    case 270: return {v.y, -v.x};
    default: return v;
  }
}

// The scaling from the SC parameters and the current P1 and P2 (types 0, 1 and 2 of SC).
void applyScale(PlotFrame& frame, int type, double left, double bottom) {
  Vector2 span = frame.p2 - frame.p1;
  frame.userOrigin = frame.scaleMin;
  if (type == 2) {
    frame.unitsPerUser = frame.scaleMax;  // point factors
  } else {
    frame.unitsPerUser = {span.x / (frame.scaleMax.x - frame.scaleMin.x), span.y / (frame.scaleMax.y - frame.scaleMin.y)};
    if (type == 1) {
      // Isotropic: the smaller factor on both axes, the spare room split by left and bottom.
      double fx = std::fabs(frame.unitsPerUser.x), fy = std::fabs(frame.unitsPerUser.y);
      if (fx < fy) {
        double spare = span.y / frame.unitsPerUser.y - span.y / (frame.unitsPerUser.y < 0 ? -fx : fx);
        frame.userOrigin.y += bottom / 100.0 * spare;
        frame.unitsPerUser.y = frame.unitsPerUser.y < 0 ? -fx : fx;
      } else {
        double spare = span.x / frame.unitsPerUser.x - span.x / (frame.unitsPerUser.x < 0 ? -fy : fy);
        frame.userOrigin.x += left / 100.0 * spare;
        frame.unitsPerUser.x = frame.unitsPerUser.x < 0 ? -fy : fy;
      }
    }
  }
  frame.scaling = isFinite(frame.unitsPerUser) && frame.unitsPerUser.x != 0 && frame.unitsPerUser.y != 0;
}

// Reads up to `count` numbers; gives back how many were there.
int readNumbers(PlotInput& input, double* values, int count) {
  int read = 0;
  while (read < count && nextNumber(input, values[read])) ++read;
  return read;
}

// ---- drawing ------------------------------------------------------------------------------------

PagePoint pageOf(const Hpgl2Plotter& plotter, Vector2 plotterUnits) { return pagePoint(plotter.frame, plotterUnits); }

int layerPen(const Hpgl2Plotter& plotter) { return plotter.penNumber; }

void endStroke(Hpgl2Plotter& plotter, DxfOutput& output) { endPenPolyline(output, plotter.drawing); }

// A pen put down and lifted again without drawing still marks the paper: a dot, written when the
// pen leaves the place (or the plot ends) without having drawn from it.
void settleDot(Hpgl2Plotter& plotter, DxfOutput& output) {
  if (!plotter.dotPending) return;
  plotter.dotPending = false;
  beginPenPolyline(output, plotter.drawing, layerPen(plotter), pageOf(plotter, plotter.pen));
  endStroke(plotter, output);
}

void strokeTo(Hpgl2Plotter& plotter, DxfOutput& output, Vector2 target) {
  plotter.dotPending = false;
  if (!plotter.drawing.polylineOpen) beginPenPolyline(output, plotter.drawing, layerPen(plotter), pageOf(plotter, plotter.pen));
  addPenVertex(output, plotter.drawing, pageOf(plotter, target));
}

void addPolygonItem(Hpgl2Plotter& plotter, PolygonItem item) {
  if (plotter.polygon.size() < maxPolygonItems) plotter.polygon.push_back(item);
  plotter.polygonOutlined = false;
}

// A pen move to `target` with the pen up or down, in or out of polygon mode.
void moveTo(Hpgl2Plotter& plotter, DxfOutput& output, Vector2 target, bool drawn) {
  if (!isFinite(target)) return;
  if (plotter.polygonMode) {
    addPolygonItem(plotter, {drawn ? PolygonItem::lineTo : PolygonItem::moveTo, target, {}, 0.0, 0.0});
  } else if (drawn) {
    strokeTo(plotter, output, target);
  } else {
    settleDot(plotter, output);
    endStroke(plotter, output);
  }
  plotter.pen = target;
  plotter.carriageReturn = target;
}

double pageAngle(const PlotFrame& frame, double plotterRadians) {
  return plotterRadians / degrees + frame.rotationDegrees;
}

// An arc around `centre` from the pen, `sweep` radians counter-clockwise in plotter units.
void writeArc(Hpgl2Plotter& plotter, DxfOutput& output, Vector2 centre, double sweep) {
  Vector2 radiusVector = plotter.pen - centre;
  double radius = length(radiusVector);
  double start = std::atan2(radiusVector.y, radiusVector.x);
  PagePoint pageCentre = pageOf(plotter, centre);
  double radiusMillimetres = radius / plotterUnitsPerMillimetre;
  if (std::fabs(sweep) >= 2 * M_PI - 1e-12) {
    writePenCircle(output, plotter.drawing, layerPen(plotter), pageCentre, radiusMillimetres);
    return;
  }
  double from = pageAngle(plotter.frame, sweep > 0 ? start : start + sweep);
  double to = pageAngle(plotter.frame, sweep > 0 ? start + sweep : start);
  writePenArc(output, plotter.drawing, layerPen(plotter), pageCentre, radiusMillimetres, from, to);
}

// The arc instructions: centre given, sweep in degrees counter-clockwise in user units.
void arcAround(Hpgl2Plotter& plotter, DxfOutput& output, Vector2 centre, double sweepDegrees) {
  if (!isFinite(centre) || !std::isfinite(sweepDegrees)) return;
  double radius = length(plotter.pen - centre);
  if (radius == 0.0 || sweepDegrees == 0.0) return;
  double sweep = std::clamp(sweepDegrees, -360.0, 360.0) * degrees;
  if (mirrored(plotter.frame)) sweep = -sweep;
  Vector2 offset = plotter.pen - centre;
  Vector2 end = centre + Vector2{offset.x * std::cos(sweep) - offset.y * std::sin(sweep),
                                 offset.x * std::sin(sweep) + offset.y * std::cos(sweep)};
  if (plotter.polygonMode) {
    addPolygonItem(plotter, {PolygonItem::arc, end, centre, radius, sweep});
  } else if (plotter.penDown) {
    plotter.dotPending = false;
    endStroke(plotter, output);
    writeArc(plotter, output, centre, sweep);
  } else {
    endStroke(plotter, output);
  }
  placePen(plotter, end);
  plotter.carriageReturn = plotter.pen;
}

void circleAround(Hpgl2Plotter& plotter, DxfOutput& output, double radius) {
  if (!std::isfinite(radius) || radius == 0.0) return;
  radius = std::fabs(radius);
  if (plotter.polygonMode) {
    addPolygonItem(plotter, {PolygonItem::circle, plotter.pen, plotter.pen, radius, 0.0});
    return;
  }
  writePenCircle(output, plotter.drawing, layerPen(plotter), pageOf(plotter, plotter.pen), radius / plotterUnitsPerMillimetre);
}

void drawOpenPath(Hpgl2Plotter& plotter, DxfOutput& output, const Vector2* points, int count) {
  settleDot(plotter, output);
  endStroke(plotter, output);
  beginPenPolyline(output, plotter.drawing, layerPen(plotter), pageOf(plotter, points[0]));
  for (int i = 1; i < count; ++i) addPenVertex(output, plotter.drawing, pageOf(plotter, points[i]));
  endStroke(plotter, output);
}

// The outline of a rectangle from the pen to the opposite corner (plotter units).
void rectangleOutline(Hpgl2Plotter& plotter, DxfOutput& output, Vector2 corner) {
  if (!isFinite(corner)) return;
  Vector2 a = plotter.pen;
  const Vector2 points[5] = {a, {a.x, corner.y}, corner, {corner.x, a.y}, a};
  drawOpenPath(plotter, output, points, 5);
}

// The outline of a wedge: radius out, the arc, radius back.
void wedgeOutline(Hpgl2Plotter& plotter, DxfOutput& output, double radius, double startDegrees, double sweepDegrees) {
  if (!std::isfinite(radius) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees) || radius == 0.0) return;
  bool flip = mirrored(plotter.frame);
  double start = (flip ? -startDegrees : startDegrees) * degrees;
  double sweep = std::clamp(sweepDegrees, -360.0, 360.0) * degrees * (flip ? -1 : 1);
  if (radius < 0) start += M_PI, radius = -radius;
  Vector2 centre = plotter.pen;
  Vector2 first = centre + Vector2{std::cos(start), std::sin(start)} * radius;
  Vector2 last = centre + Vector2{std::cos(start + sweep), std::sin(start + sweep)} * radius;
  const Vector2 out[2] = {centre, first};
  drawOpenPath(plotter, output, out, 2);
  plotter.pen = first;
  writeArc(plotter, output, centre, sweep);
  plotter.pen = centre;
  if (std::fabs(sweep) < 2 * M_PI - 1e-12) {
    const Vector2 back[2] = {last, centre};
    drawOpenPath(plotter, output, back, 2);
  }
}

// ---- polygon mode -------------------------------------------------------------------------------

// Draws the buffered polygon's edges; every subpolygon is closed back to its first point.
void outlinePolygon(Hpgl2Plotter& plotter, DxfOutput& output) {
  endStroke(plotter, output);
  if (plotter.polygonOutlined) return;  // filled and then edged: the outline once
  plotter.polygonOutlined = true;
  Vector2 start, at;
  bool open = false;  // a subpolygon has edges that are not closed yet
  auto closeSubpolygon = [&]() {
    if (open && (at.x != start.x || at.y != start.y)) strokeTo(plotter, output, start);
    endStroke(plotter, output);
    open = false;
  };
  Vector2 savedPen = plotter.pen;
  for (const PolygonItem& item : plotter.polygon) {
    switch (item.kind) {
      case PolygonItem::moveTo:
        closeSubpolygon();
        start = at = item.point;
        break;
      case PolygonItem::lineTo:
        plotter.pen = at;
        strokeTo(plotter, output, item.point);
        at = item.point;
        open = true;
        break;
      case PolygonItem::arc:
        endStroke(plotter, output);
        plotter.pen = at;
        writeArc(plotter, output, item.centre, item.sweepRadians);
        at = item.point;
        open = true;
        break;
      case PolygonItem::circle:
        writePenCircle(output, plotter.drawing, layerPen(plotter), pageOf(plotter, item.point),
                       item.radius / plotterUnitsPerMillimetre);
        break;
      case PolygonItem::close:
        plotter.pen = at;
        closeSubpolygon();
        at = start;
        break;
    }
    if (plotter.drawing.polylineOpen) plotter.pen = at;
  }
  plotter.pen = at;
  closeSubpolygon();
  plotter.pen = savedPen;
}

void polygonModeInstruction(Hpgl2Plotter& plotter, DxfOutput& output) {
  double mode = 0;
  nextNumber(plotter.input, mode);
  settleDot(plotter, output);
  endStroke(plotter, output);
  if (mode == 0) {
    plotter.polygonMode = true;
    plotter.polygon.clear();
    plotter.polygonOutlined = false;
    plotter.polygon.push_back({PolygonItem::moveTo, plotter.pen, {}, 0.0, 0.0});
  } else if (plotter.polygonMode) {
    addPolygonItem(plotter, {PolygonItem::close, plotter.pen, {}, 0.0, 0.0});
    if (mode == 2) plotter.polygonMode = false;
    else addPolygonItem(plotter, {PolygonItem::moveTo, plotter.pen, {}, 0.0, 0.0});
  }
}

// ---- labels -------------------------------------------------------------------------------------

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
  int row = (position - 1) % 3;                        // 0 bottom, 1 middle, 2 top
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
  const Vector2 corners[4] = {{left, bottom}, {left + width, bottom}, {left + width, bottom + g.height},
                              {left, bottom + g.height}};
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
  double column = 0;      // cells from the line origin where `line` begins (left-aligned)
  double lineStart = 0;   // column at which `line` began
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

// ---- pens and the encoded polyline ----------------------------------------------------------------

void selectPen(Hpgl2Plotter& plotter, DxfOutput& output, double number) {
  if (!(number >= 0 && number < penCount)) return;
  int pen = static_cast<int>(number);
  if (pen != plotter.penNumber) {
    settleDot(plotter, output);
    endStroke(plotter, output);
  }
  plotter.penNumber = pen;
}

struct EncodedNumber {
  bool sevenBit = false;
  int fractionBits = 0;
};

bool isEncodedDigit(int c, const EncodedNumber& e) {
  return e.sevenBit ? (c >= 63 && c <= 126) : ((c >= 63 && c <= 126) || (c >= 191 && c <= 254));
}

// One number of PE data: base-64 (base-32 in seven-bit mode) digits, least significant first,
// the last from the terminating range; the lowest bit of the value is the sign.
bool readEncoded(PlotInput& input, const EncodedNumber& e, double& value) {
  std::uint64_t magnitude = 0;
  int shift = 0;
  for (int c = peekByte(input); c >= 0; c = peekByte(input)) {
    if (!isEncodedDigit(c, e)) {
      if (c == ';') return false;
      ++input.bytes;  // blanks and line ends inside the data
      continue;
    }
    ++input.bytes;
    bool last;
    unsigned digit;
    if (e.sevenBit) {
      last = c >= 95;
      digit = static_cast<unsigned>(last ? c - 95 : c - 63);
    } else {
      last = c >= 191;
      digit = static_cast<unsigned>(last ? c - 191 : c - 63);
    }
    if (shift < 60) magnitude |= static_cast<std::uint64_t>(digit) << shift;
    shift += e.sevenBit ? 5 : 6;
    if (last) {
      double v = static_cast<double>(magnitude >> 1);
      value = (magnitude & 1) ? -v : v;
      value = std::ldexp(value, -e.fractionBits);
      return true;
    }
  }
  return false;
}

void encodedPolyline(Hpgl2Plotter& plotter, DxfOutput& output) {
  EncodedNumber e;
  bool penUpNext = false, absoluteNext = false;
  for (int c = peekByte(plotter.input); c >= 0 && c != ';'; c = peekByte(plotter.input)) {
    int flag = c >= 128 && c < 191 ? c - 128 : c;  // flags may come with the eighth bit set
    if (flag == ':' || flag == '<' || flag == '>' || flag == '=' || flag == '7') {
      ++plotter.input.bytes;
      double value = 0;
      switch (flag) {
        case ':':
          if (readEncoded(plotter.input, e, value)) selectPen(plotter, output, value);
          break;
        case '<': penUpNext = true; break;
        case '=': absoluteNext = true; break;
        case '7': e.sevenBit = true; break;
        case '>': {
          EncodedNumber whole = e;
          whole.fractionBits = 0;
          if (readEncoded(plotter.input, whole, value)) e.fractionBits = static_cast<int>(std::clamp(value, -60.0, 60.0));
          break;
        }
      }
      continue;
    }
    if (!isEncodedDigit(c, e)) {
      ++plotter.input.bytes;
      continue;
    }
    Vector2 point;
    if (!readEncoded(plotter.input, e, point.x) || !readEncoded(plotter.input, e, point.y)) break;
    Vector2 target = absoluteNext ? toPlotter(plotter.frame, point) : plotter.pen + deltaToPlotter(plotter.frame, point);
    plotter.penDown = !penUpNext;
    moveTo(plotter, output, target, plotter.penDown);
    penUpNext = absoluteNext = false;
  }
}

// ---- instructions -------------------------------------------------------------------------------

void resetInstruction(Hpgl2Plotter& plotter, DxfOutput& output) {
  settleDot(plotter, output);
  endStroke(plotter, output);
  plotter.frame = PlotFrame{};
  plotter.label = LabelStyle{};
  plotter.pen = plotter.carriageReturn = {};
  plotter.penDown = false;
  plotter.relative = false;
  plotter.tickPercent = {0.5, 0.5};
  plotter.polygonMode = false;
  plotter.polygon.clear();
}

// PA, PR, PD and PU with their coordinate pairs.
void plotInstruction(Hpgl2Plotter& plotter, DxfOutput& output, bool changesPen, bool down) {
  if (changesPen) {
    if (!down) {
      settleDot(plotter, output);
      endStroke(plotter, output);
    }
    plotter.penDown = down;
  }
  double values[2];
  bool any = false;
  while (readNumbers(plotter.input, values, 2) == 2) {
    any = true;
    Vector2 given{values[0], values[1]};
    Vector2 target = plotter.relative ? plotter.pen + deltaToPlotter(plotter.frame, given) : toPlotter(plotter.frame, given);
    moveTo(plotter, output, target, plotter.penDown);
    symbolAtPen(plotter, output);
  }
  if (!any && changesPen && down && !plotter.polygonMode && !plotter.drawing.polylineOpen) plotter.dotPending = true;
}

void scaleInstruction(Hpgl2Plotter& plotter) {
  double v[7];
  int count = readNumbers(plotter.input, v, 7);
  PlotFrame& frame = plotter.frame;
  if (count < 4) {
    frame.scaling = false;
    return;
  }
  int type = count > 4 ? static_cast<int>(v[4]) : 0;
  frame.scaleMin = {v[0], v[2]};
  frame.scaleMax = {v[1], v[3]};
  if (type != 2 && (v[0] == v[1] || v[2] == v[3])) return;
  applyScale(frame, type, count > 5 ? v[5] : 50.0, count > 6 ? v[6] : 50.0);
}

// After IP and IR user units keep their size in plotter units until the next SC.
void unscaleAfterReferencePoints(PlotFrame& frame) {
  if (!frame.scaling) return;
  frame.userOrigin = frame.p1;
  frame.unitsPerUser = {1.0, 1.0};
}

void inputPoints(Hpgl2Plotter& plotter) {
  double v[4];
  int count = readNumbers(plotter.input, v, 4);
  PlotFrame& frame = plotter.frame;
  if (count < 2) {
    frame.p1 = {};
    frame.p2 = defaultP2;
  } else if (count < 4) {
    Vector2 p1{v[0], v[1]};
    frame.p2 = frame.p2 + (p1 - frame.p1);
    frame.p1 = p1;
  } else {
    frame.p1 = {v[0], v[1]};
    frame.p2 = {v[2], v[3]};
  }
  unscaleAfterReferencePoints(frame);
}

void inputRelative(Hpgl2Plotter& plotter) {
  double v[4];
  int count = readNumbers(plotter.input, v, 4);
  if (count < 2) return;
  PlotFrame& frame = plotter.frame;
  Vector2 span = frame.p2 - frame.p1;
  Vector2 base = frame.p1;
  frame.p1 = base + Vector2{v[0] / 100.0 * span.x, v[1] / 100.0 * span.y};
  frame.p2 = count < 4 ? frame.p1 + span : base + Vector2{v[2] / 100.0 * span.x, v[3] / 100.0 * span.y};
  if (frame.scaling) applyScale(frame, 0, 50.0, 50.0);
}

void rotateInstruction(Hpgl2Plotter& plotter, DxfOutput& output) {
  double angle = 0;
  nextNumber(plotter.input, angle);
  int rotation = static_cast<int>(std::fmod(std::round(angle), 360.0));
  if (rotation < 0) rotation += 360;
  if (rotation % 90 != 0) return;
  endStroke(plotter, output);
  plotter.frame.rotationDegrees = rotation;
}

void plotSize(Hpgl2Plotter& plotter) {
  double v[2];
  int count = readNumbers(plotter.input, v, 2);
  if (count == 0 || v[0] == 0) return;
  double longer = v[0], shorter = count > 1 ? v[1] : plotter.frame.p2.y;
  if (shorter > longer) std::swap(shorter, longer);
  PlotFrame& frame = plotter.frame;
  frame.p1 = {};
  frame.p2 = frame.rotationDegrees % 180 == 0 ? Vector2{longer, shorter} : Vector2{shorter, longer};
  unscaleAfterReferencePoints(frame);
}

void tick(Hpgl2Plotter& plotter, DxfOutput& output, bool vertical) {
  const PlotFrame& frame = plotter.frame;
  Vector2 span = frame.p2 - frame.p1;
  Vector2 axis = vertical ? Vector2{0.0, std::fabs(span.y)} : Vector2{std::fabs(span.x), 0.0};
  const Vector2 ends[2] = {plotter.pen - axis * (plotter.tickPercent.y / 100.0),
                           plotter.pen + axis * (plotter.tickPercent.x / 100.0)};
  drawOpenPath(plotter, output, ends, 2);
}

void penColour(Hpgl2Plotter& plotter) {
  double v[4];
  int count = readNumbers(plotter.input, v, 4);
  if (count < 4 || !(v[0] >= 0 && v[0] < penCount)) return;
  auto scaled = [](double value, double low, double high) {
    return high == low ? 0.0 : (value - low) / (high - low) * 255.0;
  };
  plotter.drawing.penColour[static_cast<std::size_t>(v[0])] =
      nearestColourNumber(scaled(v[1], plotter.colourMin.x, plotter.colourMax.x),
                          scaled(v[2], plotter.colourMin.y, plotter.colourMax.y),
                          scaled(v[3], plotter.blueMin, plotter.blueMax));
}

void colourRange(Hpgl2Plotter& plotter) {
  double v[6];
  if (readNumbers(plotter.input, v, 6) < 6) {
    plotter.colourMin = {0, 0};
    plotter.colourMax = {255, 255};
    plotter.blueMin = 0;
    plotter.blueMax = 255;
    return;
  }
  plotter.colourMin = {v[0], v[2]};
  plotter.colourMax = {v[1], v[3]};
  plotter.blueMin = v[4];
  plotter.blueMax = v[5];
}

void defineTerminator(Hpgl2Plotter& plotter) {
  int c = readParameterByte(plotter.input, false);
  if (c < 0 || c == 0) {
    plotter.label.terminator = endOfText;
    plotter.label.terminatorPrinted = false;
    return;
  }
  plotter.label.terminator = static_cast<unsigned char>(c);
  double mode = 1;
  nextNumber(plotter.input, mode);
  plotter.label.terminatorPrinted = mode == 0;
}

void sizeInstruction(Hpgl2Plotter& plotter, bool relative) {
  double v[2];
  LabelStyle& style = plotter.label;
  style.sizeRelative = relative;
  if (readNumbers(plotter.input, v, 2) == 2 && v[0] != 0 && v[1] != 0 && std::isfinite(v[0]) && std::isfinite(v[1]))
    style.size = {v[0], v[1]};
  else
    style.size = relative ? Vector2{0.75, 1.5} : Vector2{0.187, 0.269};
}

void directionInstruction(Hpgl2Plotter& plotter, bool relative) {
  double v[2];
  LabelStyle& style = plotter.label;
  if (readNumbers(plotter.input, v, 2) == 2 && (v[0] != 0 || v[1] != 0)) {
    style.direction = {v[0], v[1]};
    style.directionRelative = relative;
  } else {
    style.direction = {1.0, 0.0};
    style.directionRelative = false;
  }
}

void labelOrigin(Hpgl2Plotter& plotter) {
  double origin = 1;
  nextNumber(plotter.input, origin);
  int value = static_cast<int>(origin);
  plotter.label.origin = (value >= 1 && value <= 9) || (value >= 11 && value <= 19) ? value : 1;
}

void skipComment(PlotInput& input) {
  int c = readParameterByte(input, true);
  if (c == '"') {
    std::string ignored;
    readLabelText(input, '"', ignored);
  }
}

constexpr std::uint16_t m(const char (&name)[3]) { return mnemonic(name[0], name[1]); }

void carryOut(Hpgl2Plotter& plotter, DxfOutput& output, std::uint16_t instruction) {
  PlotInput& in = plotter.input;
  double v[4];
  switch (instruction) {
    case m("PA"): plotter.relative = false; plotInstruction(plotter, output, false, false); return;
    case m("PR"): plotter.relative = true; plotInstruction(plotter, output, false, false); return;
    case m("PD"): plotInstruction(plotter, output, true, true); return;
    case m("PU"): plotInstruction(plotter, output, true, false); return;
    case m("PE"): encodedPolyline(plotter, output); return;
    case m("AA"):
    case m("AR"): {
      if (readNumbers(in, v, 3) < 3) return;
      Vector2 given{v[0], v[1]};
      Vector2 centre = instruction == m("AR") ? plotter.pen + deltaToPlotter(plotter.frame, given)
                                              : toPlotter(plotter.frame, given);
      arcAround(plotter, output, centre, v[2]);
      return;
    }
    case m("CI"):
      if (readNumbers(in, v, 1) == 1) circleAround(plotter, output, lengthToPlotter(plotter.frame, v[0]));
      return;
    case m("EA"):
    case m("RA"):
      if (readNumbers(in, v, 2) == 2) rectangleOutline(plotter, output, toPlotter(plotter.frame, {v[0], v[1]}));
      return;
    case m("ER"):
    case m("RR"):
      if (readNumbers(in, v, 2) == 2)
        rectangleOutline(plotter, output, plotter.pen + deltaToPlotter(plotter.frame, {v[0], v[1]}));
      return;
    case m("EW"):
    case m("WG"):
      if (readNumbers(in, v, 3) == 3) wedgeOutline(plotter, output, lengthToPlotter(plotter.frame, v[0]), v[1], v[2]);
      return;
    case m("PM"): polygonModeInstruction(plotter, output); return;
    case m("EP"):
    case m("FP"): outlinePolygon(plotter, output); return;
    case m("SP"):
      if (!nextNumber(in, v[0])) v[0] = 0;
      selectPen(plotter, output, v[0]);
      return;
    case m("PC"): penColour(plotter); return;
    case m("CR"): colourRange(plotter); return;
    case m("IN"):
    case m("DF"): resetInstruction(plotter, output); return;
    case m("BP"):
      while (nextNumber(in, v[0])) {
      }
      resetInstruction(plotter, output);
      return;
    case m("SC"): scaleInstruction(plotter); return;
    case m("IP"): inputPoints(plotter); return;
    case m("IR"): inputRelative(plotter); return;
    case m("RO"): rotateInstruction(plotter, output); return;
    case m("PS"): plotSize(plotter); return;
    case m("LB"):
      readLabel(plotter, plotter.text);
      plotLabel(plotter, output, plotter.text);
      return;
    case m("BL"): readLabel(plotter, plotter.label.buffered); return;
    case m("PB"): plotLabel(plotter, output, plotter.label.buffered); return;
    case m("WD"):
    case m("MG"): readLabel(plotter, plotter.text); return;
    case m("DT"): defineTerminator(plotter); return;
    case m("SI"): sizeInstruction(plotter, false); return;
    case m("SR"): sizeInstruction(plotter, true); return;
    case m("DI"): directionInstruction(plotter, false); return;
    case m("DR"): directionInstruction(plotter, true); return;
    case m("LO"): labelOrigin(plotter); return;
    case m("SL"):
      plotter.label.slant = nextNumber(in, v[0]) && std::isfinite(v[0]) ? v[0] : 0.0;
      return;
    case m("ES"): {
      int count = readNumbers(in, v, 2);
      plotter.label.extraSpace = {count > 0 ? v[0] : 0.0, count > 1 ? v[1] : 0.0};
      return;
    }
    case m("CP"): characterPlot(plotter, output); return;
    case m("SM"): {
      int c = readParameterByte(in, true);
      plotter.label.symbol = c > 0x20 && c < 0x7F ? static_cast<char>(c) : 0;
      return;
    }
    case m("XT"): tick(plotter, output, true); return;
    case m("YT"): tick(plotter, output, false); return;
    case m("TL"): {
      int count = readNumbers(in, v, 2);
      plotter.tickPercent = count == 0 ? Vector2{0.5, 0.5} : Vector2{v[0], count > 1 ? v[1] : 0.0};
      return;
    }
    case m("CO"): skipComment(in); return;
    default:
      // Line types, widths, fills, windows and the like: their parameters are skipped whole, so
      // that letters inside a quoted parameter start no instruction.
      while (nextNumber(in, v[0])) {
      }
      return;
  }
}

}  // namespace

PagePoint pagePoint(const PlotFrame& frame, Vector2 plotterUnits) {
  Vector2 turned = turn(frame.rotationDegrees, plotterUnits);
  return {turned.x / plotterUnitsPerMillimetre, turned.y / plotterUnitsPerMillimetre};
}

void resetHpgl2Plotter(Hpgl2Plotter& plotter) {
  PlotInput input = plotter.input;
  plotter = Hpgl2Plotter{};
  plotter.input = input;
  resetPenColours(plotter.drawing);
}

void runHpgl2(Hpgl2Plotter& plotter, DxfOutput& output, ConversionProgress* progress) {
  const std::int32_t& polylines = plotter.drawing.totals.polylineCount;
  std::int32_t told = polylines;
  for (;;) {
    std::uint16_t instruction = nextMnemonic(plotter.input);
    if (instruction == 0) break;
    carryOut(plotter, output, instruction);
    if (tellProgress(progress, told, polylines)) break;
  }
  settleDot(plotter, output);
  endPenPolyline(output, plotter.drawing);
  tellProgress(progress, told, polylines);
}

}  // namespace converter
