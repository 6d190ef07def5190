// Labels of the HP-GL/2 reading: LB text as TEXT entities at the place, size, direction and
// origin the label instructions set; symbols (SM) and character moves (CP).
#pragma once
#include <string>

#include "hpgl2_geometry.h"

namespace converter::hpgl2 {

// A label: one TEXT entity per line; the pen ends after the last character, as on paper.
void plotLabel(Hpgl2Plotter& plotter, DxfOutput& output, const std::string& label);
void readLabel(Hpgl2Plotter& plotter, std::string& text);
void symbolAtPen(Hpgl2Plotter& plotter, DxfOutput& output);
// CP: moves by character cells and lines; without numbers a carriage return and line feed.
void characterPlot(Hpgl2Plotter& plotter, DxfOutput& output);

}  // namespace converter::hpgl2
