// The conversion loop that drives reader and writer, and a whole conversion held in memory.
#pragma once
#include <string>
#include <string_view>

#include "conversion_progress.h"
#include "dxf_writer.h"
#include "hpgl_reader.h"

namespace converter {

// Hands each command of the reader to the writer until the input ends or `progress` asks to stop
// (told after each command that ended a polyline, so that command is still carried out whole).
// A call that neither recognised a mnemonic nor read a number only repeats the command in force,
// so it is not carried out again.
void runConversion(HpglReader& reader, DxfOutput& output, PlotState& plot, ConversionProgress* progress);

struct MemoryConversion {
  std::string dxf;
  PlotState plot;
};

// Header, loop, final polyline, trailer and patch, all in memory.
MemoryConversion convertInMemory(std::string_view hpgl);

}  // namespace converter
