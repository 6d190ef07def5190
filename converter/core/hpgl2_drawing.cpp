/*
 * Carries out pen moves, arcs, circles and outlines, either by writing entities or, in polygon
 * mode, by buffering items that outlinePolygon replays later. Geometry stays in plotter units and
 * becomes page millimetres only when an entity is written. The functions share plotter.pen,
 * dotPending and the open polyline of the drawing: strokes and arcs start from plotter.pen, so it
 * has to be right before they are called and is moved only afterwards.
 */
#include "hpgl2_drawing.h"

#include <algorithm>

#include "hpgl2_lexer.h"

namespace converter::hpgl2 {

// The pen goes only where a number can follow it.
void placePen(Hpgl2Plotter& plotter, Vector2 point) {
  if (isFinite(point)) plotter.pen = point;
}

PagePoint pageOf(const Hpgl2Plotter& plotter, Vector2 plotterUnits) { return pagePoint(plotter.frame, plotterUnits); }

int layerPen(const Hpgl2Plotter& plotter) { return plotter.penNumber; }

void endStroke(Hpgl2Plotter& plotter, DxfOutput& output) { endPenPolyline(output, plotter.drawing); }

// A pen put down and lifted again without drawing still marks the paper: a dot, written when the
// pen leaves the place (or the plot ends) without having drawn from it.
void settleDot(Hpgl2Plotter& plotter, DxfOutput& output) {
  // Has to run before the pen moves, since the dot is placed at plotter.pen. It begins and ends a
  // polyline of one point, which endPenPolyline doubles.
  if (!plotter.dotPending) return;
  plotter.dotPending = false;
  beginPenPolyline(output, plotter.drawing, layerPen(plotter), pageOf(plotter, plotter.pen));
  endStroke(plotter, output);
}

void strokeTo(Hpgl2Plotter& plotter, DxfOutput& output, Vector2 target) {
  // The stroke itself marks its starting point, so no separate dot is due. Successive strokes
  // extend one polyline; plotter.pen is left for the caller to move.
  plotter.dotPending = false;
  if (!plotter.drawing.polylineOpen)
    beginPenPolyline(output, plotter.drawing, layerPen(plotter), pageOf(plotter, plotter.pen));
  addPenVertex(output, plotter.drawing, pageOf(plotter, target));
}

void addPolygonItem(Hpgl2Plotter& plotter, PolygonItem item) {
  // Items past the limit are dropped, which bounds the memory a plot can claim. A changed buffer
  // also needs its outline drawn anew, hence the cleared flag.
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
    // The order matters: the dot and the end of the stroke belong to the old position, and the pen
    // takes the new one only below.
    settleDot(plotter, output);
    endStroke(plotter, output);
  }
  plotter.pen = target;
  plotter.carriageReturn = target;
}

double pageAngle(const PlotFrame& frame, double plotterRadians) {
  // Dividing by degrees, the factor from degrees to radians, converts back. Only the rotation is
  // added; mirroring is already in the sign of the sweep.
  return plotterRadians / degrees + frame.rotationDegrees;
}

// An arc around `centre` from the pen, `sweep` radians counter-clockwise in plotter units.
void writeArc(Hpgl2Plotter& plotter, DxfOutput& output, Vector2 centre, double sweep) {
  Vector2 radiusVector = plotter.pen - centre;
  double radius = length(radiusVector);
  double start = std::atan2(radiusVector.y, radiusVector.x);
  PagePoint pageCentre = pageOf(plotter, centre);
  double radiusMillimetres = radius / plotterUnitsPerMillimetre;
  // A whole turn has equal start and end angles, so it is written as a circle. The small tolerance
  // absorbs rounding in the conversion to radians.
  if (std::fabs(sweep) >= 2 * M_PI - 1e-12) {
    writePenCircle(output, plotter.drawing, layerPen(plotter), pageCentre, radiusMillimetres);
    return;
  }
  // DXF arcs run counter-clockwise, so a clockwise sweep swaps its ends: start 90 and sweep -90
  // degrees become an arc from 0 to 90, before the frame's rotation.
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
  // In a mirrored frame, counter-clockwise for the user is clockwise in plotter units.
  if (mirrored(plotter.frame)) sweep = -sweep;
  Vector2 offset = plotter.pen - centre;
  // Rotates the pen's offset about the centre: from (10, 0) around the origin, 90 degrees ends at
  // (0, 10).
  Vector2 end = centre + Vector2{offset.x * std::cos(sweep) - offset.y * std::sin(sweep),
                                 offset.x * std::sin(sweep) + offset.y * std::cos(sweep)};
  if (plotter.polygonMode) {
    addPolygonItem(plotter, {PolygonItem::arc, end, centre, radius, sweep});
  } else if (plotter.penDown) {
    plotter.dotPending = false;
    // An arc is an entity of its own, so the polyline ends where it begins, and a following stroke
    // opens a new one at its end.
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
  writePenCircle(output, plotter.drawing, layerPen(plotter), pageOf(plotter, plotter.pen),
                 radius / plotterUnitsPerMillimetre);
}

// Needs at least one point. The path gets a polyline of its own and plotter.pen does not move; a
// closed figure must repeat its first point.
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
  // From (0, 0) to the corner (400, 200) the points are (0, 0), (0, 200), (400, 200), (400, 0) and
  // (0, 0) again.
  const Vector2 points[5] = {a, {a.x, corner.y}, corner, {corner.x, a.y}, a};
  drawOpenPath(plotter, output, points, 5);
}

// The outline of a wedge: radius out, the arc, radius back.
void wedgeOutline(Hpgl2Plotter& plotter, DxfOutput& output, double radius, double startDegrees, double sweepDegrees) {
  if (!std::isfinite(radius) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees) || radius == 0.0) return;
  bool flip = mirrored(plotter.frame);
  double start = (flip ? -startDegrees : startDegrees) * degrees;
  double sweep = std::clamp(sweepDegrees, -360.0, 360.0) * degrees * (flip ? -1 : 1);
  // A negative radius points the other way: -400 at 0 degrees is 400 at 180.
  if (radius < 0) start += M_PI, radius = -radius;
  Vector2 centre = plotter.pen;
  Vector2 first = centre + Vector2{std::cos(start), std::sin(start)} * radius;
  Vector2 last = centre + Vector2{std::cos(start + sweep), std::sin(start + sweep)} * radius;
  const Vector2 out[2] = {centre, first};
  drawOpenPath(plotter, output, out, 2);
  // writeArc takes radius and start angle from the pen, so the pen stands on the rim for that call
  // and then returns to the centre.
  plotter.pen = first;
  writeArc(plotter, output, centre, sweep);
  plotter.pen = centre;
  // After a full turn the second radius would lie on the first, so it is left out.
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
    // The comparison is exact: a subpolygon that returns to its very first point gets no extra
    // edge, while (0, 0), (400, 0), (400, 400) gets a stroke back to (0, 0).
    if (open && (at.x != start.x || at.y != start.y)) strokeTo(plotter, output, start);
    endStroke(plotter, output);
    open = false;
  };
  // The replay borrows plotter.pen as the start of strokes and arcs; the real position is put back
  // at the end.
  Vector2 savedPen = plotter.pen;
  for (const PolygonItem& item : plotter.polygon) {
    switch (item.kind) {
      case PolygonItem::moveTo:
        closeSubpolygon();
        start = at = item.point;
        break;
      case PolygonItem::lineTo:
        // If this stroke opens a polyline, it begins at the pen, which must therefore be the last
        // point reached.
        plotter.pen = at;
        strokeTo(plotter, output, item.point);
        at = item.point;
        open = true;
        break;
      case PolygonItem::arc:
        endStroke(plotter, output);
        plotter.pen = at;
        // The sweep was clamped and given its sign for mirroring when the item was buffered, and
        // item.point is the end worked out then.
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
  // The last subpolygon is closed even when no close item follows it.
  plotter.pen = at;
  closeSubpolygon();
  plotter.pen = savedPen;
}

void polygonModeInstruction(Hpgl2Plotter& plotter, DxfOutput& output) {
  double mode = 0;
  nextNumber(plotter.input, mode);
  // Whatever was begun outside the polygon is finished before the mode changes.
  settleDot(plotter, output);
  endStroke(plotter, output);
  if (mode == 0) {
    plotter.polygonMode = true;
    plotter.polygon.clear();
    plotter.polygonOutlined = false;
    // The pen's position opens the first subpolygon, so that its first edge has a start.
    plotter.polygon.push_back({PolygonItem::moveTo, plotter.pen, {}, 0.0, 0.0});
  } else if (plotter.polygonMode) {
    // Outside polygon mode a non-zero mode changes nothing. Mode 2 leaves polygon mode but keeps
    // the buffer for later drawing; other values start a further subpolygon at the pen.
    addPolygonItem(plotter, {PolygonItem::close, plotter.pen, {}, 0.0, 0.0});
    if (mode == 2)
      plotter.polygonMode = false;
    else
      addPolygonItem(plotter, {PolygonItem::moveTo, plotter.pen, {}, 0.0, 0.0});
  }
}

}  // namespace converter::hpgl2
