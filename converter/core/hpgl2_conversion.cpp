/*
 * Runs a plot between the DXF header and trailer; the in-memory form sets the input, resets the
 * plotter, converts, and patches the finished text last.
 */
#include "hpgl2_conversion.h"

#include <memory>
#include <vector>

namespace converter {

void convertHpgl2(Hpgl2Plotter& plotter, DxfOutput& output, ConversionProgress* progress) {
  writePenHeader(output);
  runHpgl2(plotter, output, progress);
  writePenTrailer(output);
}

Hpgl2MemoryConversion convertHpgl2InMemory(std::string_view hpgl) {
  Hpgl2MemoryConversion result;
  std::vector<char> buffer(ioBufferSize);
  DxfOutput output = memoryOutput(result.dxf, buffer.data());
  auto plotter = std::make_unique<Hpgl2Plotter>();
  plotter->input = memoryInput(reinterpret_cast<const unsigned char*>(hpgl.data()), hpgl.size());
  resetHpgl2Plotter(*plotter);
  convertHpgl2(*plotter, output, nullptr);
  // Must precede the patch, which works on result.dxf and not on the buffer.
  flushOutput(output);
  patchPenHeaderInMemory(result.dxf, plotter->drawing);
  result.drawing = plotter->drawing;
  return result;
}

}  // namespace converter
