// Strokes of the HP-GL/2 reading: pen moves with the pen up or down, arcs and circles, the
// outlines of rectangles and wedges, and the polygon buffer with its outline.
#pragma once
#include "hpgl2_geometry.h"

namespace converter::hpgl2 {

// The pen goes only where a number can follow it.
void placePen(Hpgl2Plotter& plotter, Vector2 point);
PagePoint pageOf(const Hpgl2Plotter& plotter, Vector2 plotterUnits);
int layerPen(const Hpgl2Plotter& plotter);
void endStroke(Hpgl2Plotter& plotter, DxfOutput& output);
// A pen put down and lifted again without drawing still marks the paper: a dot, written when the
// pen leaves the place (or the plot ends) without having drawn from it.
void settleDot(Hpgl2Plotter& plotter, DxfOutput& output);
// A pen move to `target` with the pen up or down, in or out of polygon mode.
void moveTo(Hpgl2Plotter& plotter, DxfOutput& output, Vector2 target, bool drawn);
// The arc instructions: centre given, sweep in degrees counter-clockwise in user units.
void arcAround(Hpgl2Plotter& plotter, DxfOutput& output, Vector2 centre, double sweepDegrees);
void circleAround(Hpgl2Plotter& plotter, DxfOutput& output, double radius);
void drawOpenPath(Hpgl2Plotter& plotter, DxfOutput& output, const Vector2* points, int count);
// The outline of a rectangle from the pen to the opposite corner (plotter units).
void rectangleOutline(Hpgl2Plotter& plotter, DxfOutput& output, Vector2 corner);
// The outline of a wedge: radius out, the arc, radius back.
void wedgeOutline(Hpgl2Plotter& plotter, DxfOutput& output, double radius, double startDegrees, double sweepDegrees);
// Draws the buffered polygon's edges; every subpolygon is closed back to its first point.
void outlinePolygon(Hpgl2Plotter& plotter, DxfOutput& output);
void polygonModeInstruction(Hpgl2Plotter& plotter, DxfOutput& output);

}  // namespace converter::hpgl2
