/*
 * Turns plotter commands into DXF entity text. applyCommand updates the pen in PlotState and
 * appends records to the output; a polyline stays open from one command to the next, and
 * polylineOpen is what decides whether a PA draws. The extents gather in the same state and go
 * over the header's placeholders at the end. The order is header, commands, closePolyline,
 * trailer, then the patch once all output has been flushed; the trailer does not close an open
 * polyline itself.
 */
#include "dxf_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstring>

#include "dxf_number.h"

namespace converter {

namespace {

constexpr std::string_view headerEnd = "0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n";
// The two parts are 199 and 36 bytes, which makes the 235 at which the first entity starts.
static_assert(extentsHeaderText.size() + headerEnd.size() == headerLength);

constexpr std::string_view circleStart = "0\r\nCIRCLE\r\n8\r\nDXF\r\n10\r\n";
constexpr std::string_view radiusGroup = "\r\n40\r\n";
constexpr std::string_view trailerRecord = "0\r\nENDSEC\r\n0\r\nEOF\r\n";

char* putNumber(char* at, double value) { return at + formatMillis(at, value); }

// A record of a fixed start and the two coordinate lines with the group line between them.
void writePoint(DxfOutput& output, std::string_view start, double x, double y) {
  // The 16 spare bytes hold the group line between the numbers (6) and the last line end (2). The
  // reservation is an upper bound; only the bytes really written are added to output.used.
  char* begin = reserveOutput(output, start.size() + 2 * maxNumberLength + 16);
  char* at = putText(begin, start);
  at = putNumber(at, x);
  at = putText(at, secondCoordinate);
  at = putNumber(at, y);
  at = putText(at, lineEnd);
  output.used += static_cast<std::size_t>(at - begin);
}

void writeVertex(DxfOutput& output, PlotState& plot, double x, double y) {
  writePoint(output, vertexStart, x, y);
  ++plot.vertexCount;
}

// Takes the pair in plotter units; a position reached by PR may not be a whole number of them and
// goes through writeVertex instead.
void writePairVertex(DxfOutput& output, PlotState& plot, std::int32_t x, std::int32_t y) {
  char* begin = reserveOutput(output, maxPairVertexLength);
  output.used += static_cast<std::size_t>(putPairVertex(begin, x, y, plotterUnitTexts()) - begin);
  ++plot.vertexCount;
}

// The first vertex is where the pen stands now, so this must run before the pen is moved to a new
// target. The count restarts at 0 and is 1 afterwards, which closePolyline relies on to recognise
// a dot.
void openPolyline(DxfOutput& output, PlotState& plot) {
  plot.polylineOpen = true;
  plot.vertexCount = 0;
  appendOutput(output, polylineRecord);
  if (plot.penOnUnits)
    writePairVertex(output, plot, plot.penUnitsX, plot.penUnitsY);
  else
    writeVertex(output, plot, plot.penX, plot.penY);
}

void writeCircle(DxfOutput& output, PlotState& plot) {
  char* begin = reserveOutput(output, circleStart.size() + 3 * maxNumberLength + 24);
  char* at = putText(begin, circleStart);
  at = putNumber(at, plot.penX);
  at = putText(at, secondCoordinate);
  at = putNumber(at, plot.penY);
  at = putText(at, radiusGroup);
  at = putNumber(at, plot.circleRadius);
  at = putText(at, lineEnd);
  output.used += static_cast<std::size_t>(at - begin);
  ++plot.circleCount;
}

// A tick: out to one end, over to the other, back to the pen. Outside a polyline it gets one of
// its own, since vertices without a POLYLINE before them make the file unreadable.
void writeTick(DxfOutput& output, PlotState& plot, double dx, double dy) {
  // Inside an open polyline the three vertices simply join it, and the last one brings the line
  // back to the pen so that the next segment starts there. With a half length of 0.5 and the pen
  // at (10, 20), XT gives (10, 19.5), (10, 20.5), (10, 20).
  bool standalone = !plot.polylineOpen;
  if (standalone) {
    appendOutput(output, polylineRecord);
    plot.polylineOpen = true;
    plot.vertexCount = 0;
  }
  writeVertex(output, plot, plot.penX - dx, plot.penY - dy);
  writeVertex(output, plot, plot.penX + dx, plot.penY + dy);
  writeVertex(output, plot, plot.penX, plot.penY);
  if (standalone) closePolyline(output, plot);
}

}  // namespace

void writeHeader(DxfOutput& output) {
  appendOutput(output, extentsHeaderText);
  appendOutput(output, headerEnd);
}

void applyCommand(DxfOutput& output, PlotState& plot, PlotCommand command, bool hasNumbers, std::int32_t firstNumber,
                  std::int32_t secondNumber) {
  switch (command) {
    case PlotCommand::PA:
      if (!hasNumbers) return;
      setPen(plot, firstNumber, secondNumber);
      // With no polyline open the pen is up, and the move changes only the state.
      if (plot.polylineOpen) {
        writePairVertex(output, plot, firstNumber, secondNumber);
        includeInExtents(plot, plot.penX, plot.penY);
      }
      return;
    case PlotCommand::PD:
      if (!plot.polylineOpen) openPolyline(output, plot);
      if (!hasNumbers) return;
      // Both ends of the stroke count: the old position here, before setPen overwrites it, and the
      // target after. From (0, 0), a PD to 400,800 writes the vertices (0, 0) and (10, 20).
      includeInExtents(plot, plot.penX, plot.penY);
      setPen(plot, firstNumber, secondNumber);
      includeInExtents(plot, plot.penX, plot.penY);
      writePairVertex(output, plot, firstNumber, secondNumber);
      return;
    case PlotCommand::PR:
      if (!hasNumbers) return;
      plot.penX += drawingUnits(firstNumber);
      plot.penY += drawingUnits(secondNumber);
      // penUnitsX and penUnitsY still hold the last absolute pair, so a polyline opened next must
      // start from penX and penY.
      plot.penOnUnits = false;
      if (plot.polylineOpen) {
        writeVertex(output, plot, plot.penX, plot.penY);
        includeInExtents(plot, plot.penX, plot.penY);
      }
      return;
    case PlotCommand::PU:
      // Closing comes before the move, because a polyline of one vertex is completed with the
      // pen's position, which must still be the old one.
      closePolyline(output, plot);
      if (!hasNumbers) return;
      setPen(plot, firstNumber, secondNumber);
      return;
    case PlotCommand::CI:
      closePolyline(output, plot);
      // HPGL draws the same circle for a negative radius; DXF readers refuse one.
      plot.circleRadius = std::fabs(drawingUnits(firstNumber));
      writeCircle(output, plot);
      return;
    case PlotCommand::XT:
      writeTick(output, plot, 0.0, plot.tickHalfLength);
      return;
    case PlotCommand::YT:
      writeTick(output, plot, plot.tickHalfLength, 0.0);
      return;
    case PlotCommand::SC: {
      // Subtracting as unsigned lets extreme values wrap around, where a signed overflow would be
      // undefined.
      auto difference =
          static_cast<std::int32_t>(static_cast<std::uint32_t>(secondNumber) - static_cast<std::uint32_t>(firstNumber));
      // A range of 4000 gives 0.5, the same as the initial value. A negative difference only swaps
      // the order of the tick's two ends.
      plot.tickHalfLength = difference / tickDivisor;
      return;
    }
    case PlotCommand::SP:
    case PlotCommand::NoCommand:
      return;
  }
}

void closePolyline(DxfOutput& output, PlotState& plot) {
  if (!plot.polylineOpen) return;
  // A single vertex is written twice, so that a pen put down without moving leaves a polyline of
  // zero length. writeTick always adds three vertices and never gets here with one.
  if (plot.vertexCount == 1) writeVertex(output, plot, plot.penX, plot.penY);
  plot.polylineOpen = false;
  appendOutput(output, seqendRecord);
  ++plot.polylineCount;
}

void writeTrailer(DxfOutput& output) { appendOutput(output, trailerRecord); }

void renderHeaderPatches(const PlotState& plot, HeaderPatch (&patches)[headerPatchCount]) {
  // The order must be that of the fields in the header text, since the index alone ties a value to
  // its offset.
  const double values[headerPatchCount] = {
      plot.minX,
      plot.minY,
      plot.maxX,
      plot.maxY,
      plot.minX - limitsMargin,
      plot.minY - limitsMargin,
      plot.maxX + limitsMargin,
      plot.maxY + limitsMargin,
  };
  for (int i = 0; i < headerPatchCount; ++i) {
    char number[maxNumberLength];
    std::size_t length = formatMillis(number, values[i]);
    // Right-aligned in ten characters; a longer text keeps its first ten.
    std::size_t blanks = length < extentsFieldLength ? extentsFieldLength - length : 0;
    std::memset(patches[i].text, ' ', blanks);
    // Copies the smaller of the text's length and ten, with no terminating zero: a text of four
    // characters follows six blanks.
    std::memcpy(patches[i].text + blanks, number, extentsFieldLength - blanks);
    patches[i].offset = headerFieldOffset(i);
  }
}

// Writes at fixed offsets without truncating, so the rest of the file and its size stay as they
// are. After a failed or short write the remaining steps are skipped.
long long patchHeader(const std::string& fileName, const PlotState& plot) {
  int fd = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  HeaderPatch patches[headerPatchCount];
  renderHeaderPatches(plot, patches);
  bool ok = true;
  for (const HeaderPatch& patch : patches)
    ok = ok && ::pwrite(fd, patch.text, sizeof patch.text, static_cast<off_t>(patch.offset)) ==
                   static_cast<ssize_t>(sizeof patch.text);
  struct stat status {};
  ok = ok && ::fstat(fd, &status) == 0;
  // close stands first in the condition so that the descriptor is released even when an earlier
  // step failed.
  ok = ::close(fd) == 0 && ok;
  return ok ? static_cast<long long>(status.st_size) : -1;
}

void patchHeaderInMemory(std::string& dxf, const PlotState& plot) {
  HeaderPatch patches[headerPatchCount];
  renderHeaderPatches(plot, patches);
  // Each replacement is as long as what it replaces, so the later offsets stay valid.
  for (const HeaderPatch& patch : patches) dxf.replace(patch.offset, sizeof patch.text, patch.text, sizeof patch.text);
}

}  // namespace converter
