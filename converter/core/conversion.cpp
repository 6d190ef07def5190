#include "conversion.h"

#include <algorithm>
#include <vector>

#include "plain_number.h"

namespace converter {

namespace {

// A "PU" with a plain pair right after a ";" (and line ends), then ";" and a "PD": where the pairs
// of the PD start, with the pen-up point; null for anything else.
const unsigned char* penUpThenPenDownPairs(const unsigned char* at, const unsigned char* limit, std::int32_t& x,
                                           std::int32_t& y) {
  at = afterPenUpPair(at, limit, x, y);
  return at == nullptr ? nullptr : afterLineEndsAnd(at, limit, 'P', 'D');
}

// The pairs that follow a pair of PD, or of PA while a polyline is open, each a vertex, also
// through the next PD instructions and, with `passPenUps`, through a pen-up with a pair that ends
// the polyline and the PD that starts the next one: read, written and measured in one pass, with
// the same outcome as a call of nextCommand and applyCommand for each. Whatever is not a plain
// pair (a lone number, a blank, another instruction, the end of the buffer) is left to
// nextCommand. `x` and `y` are the pair just carried out.
void continuePolyline(HpglReader& reader, DxfOutput& output, PlotState& plot, std::int32_t x, std::int32_t y,
                      bool passPenUps) {
  PlotInput& input = reader.input;
  const unsigned char* at = input.bytes;  // after the lookahead
  unsigned char lookahead = reader.lookahead;
  UnitExtents extents;
  extents.include(x, y);
  std::int32_t vertices = 0;
  std::int32_t polylineVertices = plot.vertexCount;
  std::int32_t polylinesEnded = 0;
  bool penDownFollowed = false;
  char* out = output.buffer + output.used;
  const PlotterUnitText* texts = plotterUnitTexts();
  for (;;) {
    const unsigned char* start = at;
    bool penUp = false;
    std::int32_t upX = 0, upY = 0;
    if (lookahead != ',') {
      if (lookahead != ';') break;
      start = afterLineEndsAnd(at, input.limit, 'P', 'D');
      if (start == nullptr && passPenUps) {
        // A polyline of one vertex gets it twice when it ends: left to the careful way.
        start = penUpThenPenDownPairs(at, input.limit, upX, upY);
        penUp = start != nullptr && polylineVertices > 1;
        if (!penUp) break;
      }
      if (start == nullptr) break;
      // Taken before its pair is known to be plain: a PD stands there for nextCommand as well.
      penDownFollowed = true;
    }
    std::int32_t nextX, nextY;
    if (input.limit - start < plainNumbersRoom) break;
    const unsigned char* end = plainPair(start, nextX, nextY);
    if (end == nullptr) break;
    if (output.buffer + output.capacity - out < static_cast<std::ptrdiff_t>(maxPolylineChangeLength)) {
      output.used = static_cast<std::size_t>(out - output.buffer);
      flushOutput(output);
      out = output.buffer + output.used;
    }
    if (penUp) {
      // The polyline ends; the next one starts where the pen went up, which the PD takes in.
      out = putPolylineChange(out, upX, upY, texts);
      extents.include(upX, upY);
      ++polylinesEnded;
      polylineVertices = 1;
    }
    out = putPairVertex(out, nextX, nextY, texts);
    x = nextX;
    y = nextY;
    extents.include(x, y);
    ++vertices;
    ++polylineVertices;
    lookahead = *end;
    at = end + 1;
  }
  output.used = static_cast<std::size_t>(out - output.buffer);
  if (vertices == 0) return;
  if (penDownFollowed) reader.currentCommand = PlotCommand::PD;
  input.bytes = at;
  reader.lookahead = lookahead;
  reader.firstNumber = x;
  reader.secondNumber = y;
  reader.endOfInput = atEnd(input);
  plot.vertexCount = polylineVertices;
  plot.polylineCount += polylinesEnded;
  setPen(plot, x, y);
  includeInExtents(plot, extents);
}

}  // namespace

ConversionStep convertNextCommand(HpglReader& reader, DxfOutput& output, PlotState& plot, bool passPenUps) {
  PlotCommand command = nextCommand(reader);
  if (!reader.mnemonicRecognised && !reader.hasNumbers) return {command, false};
  std::int32_t first = reader.firstNumber, second = reader.secondNumber;
  applyCommand(output, plot, command, reader.hasNumbers, first, second);
  if (reader.hasNumbers && (command == PlotCommand::PD || (command == PlotCommand::PA && plot.polylineOpen)))
    continuePolyline(reader, output, plot, first, second, passPenUps);
  return {command, true};
}

void runConversion(HpglReader& reader, DxfOutput& output, PlotState& plot, ConversionProgress* progress,
                   ConvertedAhead* ahead) {
  std::int32_t told = plot.polylineCount;
  do {
    convertNextCommand(reader, output, plot);
    if (tellProgress(progress, told, plot.polylineCount)) return;
    if (ahead != nullptr && reader.input.bytes == ahead->resumeAt && ahead->resumeAt != nullptr &&
        !(progress != nullptr && progress->mayAskToStop())) {
      ahead->arrived(reader, output, plot);
      if (tellProgress(progress, told, plot.polylineCount)) return;
    }
  } while (!reader.endOfInput);
}

void convertWholePlot(HpglReader& reader, DxfOutput& output, PlotState& plot, ConversionProgress* progress,
                      ConvertedAhead* ahead) {
  writeHeader(output);
  runConversion(reader, output, plot, progress, ahead);
  std::int32_t told = plot.polylineCount;
  closePolyline(output, plot);
  tellProgress(progress, told, plot.polylineCount);
  writeTrailer(output);
}

MemoryConversion convertInMemory(std::string_view hpgl) {
  MemoryConversion result;
  std::vector<char> buffer(ioBufferSize);
  DxfOutput output = memoryOutput(result.dxf, buffer.data());
  HpglReader reader;
  reader.input = memoryInput(reinterpret_cast<const unsigned char*>(hpgl.data()), hpgl.size());
  convertWholePlot(reader, output, result.plot, nullptr);
  flushOutput(output);
  patchHeaderInMemory(result.dxf, result.plot);
  return result;
}

}  // namespace converter
