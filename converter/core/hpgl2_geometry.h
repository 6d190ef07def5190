// Units of the HP-GL/2 reading: user units to plotter units, the page's rotation and the
// scaling set by SC, IP and IR; vector arithmetic in plotter units.
#pragma once
#include <cmath>

#include "hpgl2_plotter.h"

namespace converter::hpgl2 {

constexpr double plotterUnitsPerMillimetre = 40.0;
constexpr double plotterUnitsPerCentimetre = 400.0;
constexpr double degrees = M_PI / 180.0;
constexpr Vector2 defaultP2{33600.0, 47520.0};
// Width to height of the default characters (SI without numbers); the DXF width factor is 1 there.
constexpr double standardAspect = 0.187 / 0.269;

inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator*(Vector2 a, double f) { return {a.x * f, a.y * f}; }
inline double length(Vector2 a) { return std::hypot(a.x, a.y); }

inline bool isFinite(Vector2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }

Vector2 toPlotter(const PlotFrame& frame, Vector2 user);
Vector2 deltaToPlotter(const PlotFrame& frame, Vector2 delta);
// A user-unit length along X (radii of circles and wedges).
double lengthToPlotter(const PlotFrame& frame, double userLength);
// Arcs turn the other way on the page when the scaling mirrors one axis.
bool mirrored(const PlotFrame& frame);
Vector2 turn(int rotationDegrees, Vector2 v);
// The scaling from the SC parameters and the current P1 and P2 (types 0, 1 and 2 of SC).
void applyScale(PlotFrame& frame, int type, double left, double bottom);
// Reads up to `count` numbers; gives back how many were there.
int readNumbers(PlotInput& input, double* values, int count);

}  // namespace converter::hpgl2
