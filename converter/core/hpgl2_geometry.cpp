#include "hpgl2_geometry.h"

#include "hpgl2_lexer.h"

namespace converter::hpgl2 {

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
    case 90:
      return {-v.y, v.x};
    case 180:
      return {-v.x, -v.y};
    case 270:
      return {v.y, -v.x};
    default:
      return v;
  }
}

// The scaling from the SC parameters and the current P1 and P2 (types 0, 1 and 2 of SC).
void applyScale(PlotFrame& frame, int type, double left, double bottom) {
  Vector2 span = frame.p2 - frame.p1;
  frame.userOrigin = frame.scaleMin;
  if (type == 2) {
    frame.unitsPerUser = frame.scaleMax;  // point factors
  } else {
    frame.unitsPerUser = {span.x / (frame.scaleMax.x - frame.scaleMin.x),
                          span.y / (frame.scaleMax.y - frame.scaleMin.y)};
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

}  // namespace converter::hpgl2
