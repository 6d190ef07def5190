// A whole conversion with the HP-GL/2 reading: header, instructions, trailer; and the same held
// in memory for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

#include "hpgl2_plotter.h"

namespace converter {

// Writes the header, carries out the plot until its end or until `progress` (may be null) asks to
// stop, writes the trailer. The plotter's input must be set.
void convertHpgl2(Hpgl2Plotter& plotter, DxfOutput& output, ConversionProgress* progress);

struct Hpgl2MemoryConversion {
  std::string dxf;
  PenDrawing drawing;
};

// The whole conversion in memory, header patch and layer table included.
Hpgl2MemoryConversion convertHpgl2InMemory(std::string_view hpgl);

}  // namespace converter
