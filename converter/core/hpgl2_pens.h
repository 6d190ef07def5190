// Pens of the HP-GL/2 reading: pen selection (SP) and the encoded polyline (PE), which may
// select pens on its own.
#pragma once
#include "hpgl2_geometry.h"

namespace converter::hpgl2 {

void selectPen(Hpgl2Plotter& plotter, DxfOutput& output, double number);
void encodedPolyline(Hpgl2Plotter& plotter, DxfOutput& output);

}  // namespace converter::hpgl2
