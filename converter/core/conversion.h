// The conversion loop that drives reader and writer, and a whole conversion held in memory.
#pragma once
#include <string>
#include <string_view>

#include "dxf_writer.h"
#include "hpgl_reader.h"

namespace converter {

// Hands each command of the reader to the writer until the input ends or `abortRequested` is set
// (checked after each command, so the command during which it was set is still carried out).
// A call that neither recognised a mnemonic nor read a number only repeats the command in force,
// so it is not carried out again.
void runConversion(HpglReader& reader, DxfOutput& output, PlotState& plot, const bool& abortRequested);

struct MemoryConversion {
  std::string dxf;
  PlotState plot;
};

// Header, loop, final polyline, trailer and patch, all in memory.
MemoryConversion convertInMemory(std::string_view hpgl);

}  // namespace converter
