// The conversion loop that drives reader and writer, and a whole conversion held in memory.
#pragma once
#include <string>
#include <string_view>

#include "conversion_progress.h"
#include "dxf_writer.h"
#include "hpgl_reader.h"

namespace converter {

// One call of the reader carried out by the writer, with the pairs that continue a polyline and,
// with `passPenUps`, the pen-ups with a pair and PDs that end it and start the next (for a caller
// that tells no progress between them). A call that neither recognised a mnemonic nor read a
// number only repeats the command in force, so it is not carried out again: `carriedOut` is false
// then.
struct ConversionStep {
  PlotCommand command;
  bool carriedOut;
};
ConversionStep convertNextCommand(HpglReader& reader, DxfOutput& output, PlotState& plot, bool passPenUps = false);

// Parts of the plot converted ahead by other threads, taken over where the reading arrives at the
// start of one.
class ConvertedAhead {
 public:
  const unsigned char* resumeAt = nullptr;  // where the next part converted ahead starts; null for none
  // The reading stands at resumeAt between two calls: takes the part over when the state there is
  // the one the part was converted from, and moves reader and plot to its end.
  virtual void arrived(HpglReader& reader, DxfOutput& output, PlotState& plot) = 0;

 protected:
  ~ConvertedAhead() = default;
};

// Hands each command of the reader to the writer until the input ends or `progress` asks to stop
// (told after each command that ended a polyline, so that command is still carried out whole).
void runConversion(HpglReader& reader, DxfOutput& output, PlotState& plot, ConversionProgress* progress,
                   ConvertedAhead* ahead = nullptr);

// The whole DXF text of the plot the reader reads: header, runConversion, the last polyline
// closed (told to `progress` too) and the trailer. The header's extents are patched afterwards.
void convertWholePlot(HpglReader& reader, DxfOutput& output, PlotState& plot, ConversionProgress* progress,
                      ConvertedAhead* ahead = nullptr);

struct MemoryConversion {
  std::string dxf;
  PlotState plot;
};

// Header, loop, final polyline, trailer and patch, all in memory.
MemoryConversion convertInMemory(std::string_view hpgl);

}  // namespace converter
