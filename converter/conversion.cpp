/*
 * Drives the conversion: commands are read one at a time and applied until the input ends or the
 * caller's flag is set. The end is tested after applying, so the command read last still counts.
 */
#include "conversion.h"

#include <vector>

namespace converter {

void runConversion(HpglReader& reader, DxfOutput& output, PlotState& plot, const bool& abortRequested) {
  do {
    HpglCommand command = nextCommand(reader);
    if (reader.mnemonicRecognised || reader.hasNumbers)
      applyCommand(output, plot, command, reader.hasNumbers, reader.firstNumber, reader.secondNumber);
  } while (!reader.endOfInput && !abortRequested);
}

MemoryConversion convertInMemory(std::string_view hpgl) {
  MemoryConversion result;
  std::vector<char> buffer(ioBufferSize);
  DxfOutput output = memoryOutput(result.dxf, buffer.data());
  HpglReader reader;
  reader.input = memoryInput(reinterpret_cast<const unsigned char*>(hpgl.data()), hpgl.size());
  writeHeader(output);
  bool abortRequested = false;
  runConversion(reader, output, result.plot, abortRequested);
  closePolyline(output, result.plot);
  writeTrailer(output);
  // patchHeaderInMemory works on result.dxf, so what is left in the buffer must be there first.
  flushOutput(output);
  patchHeaderInMemory(result.dxf, result.plot);
  return result;
}

}  // namespace converter
