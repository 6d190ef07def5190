// The DXF writer: the header with placeholder extents, one entity run per plotted stroke or
// circle, the trailer, and the patch that fills the extents in once they are known.
#pragma once
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dxf_number.h"
#include "dxf_output.h"
#include "plot_command.h"

namespace converter {

constexpr std::string_view layerName = "DXF";
constexpr double unitsPerDrawingUnit = 40.0;  // HPGL plotter units per millimetre
constexpr double tickDivisor = 8000.0;
constexpr double limitsMargin = 10.0;
constexpr std::size_t headerLength = 235;  // the first entity starts here

// The header up to the line end of its last extents field: the HP-GL/2 header starts the same, so
// one patch finds the eight fields at the same offsets in both.
constexpr std::string_view extentsHeaderText =
    "0\r\nSECTION\r\n2\r\nHEADER\r\n"
    "9\r\n$EXTMIN\r\n10\r\n0000000000\r\n20\r\n0000000000\r\n"
    "9\r\n$EXTMAX\r\n10\r\n0000000000\r\n20\r\n0000000000\r\n"
    "9\r\n$LIMMIN\r\n10\r\n0000000000\r\n20\r\n0000000000\r\n"
    "9\r\n$LIMMAX\r\n10\r\n0000000000\r\n20\r\n0000000000\r\n";
constexpr std::size_t extentsFieldLength = 10;
constexpr int headerPatchCount = 8;  // x and y of $EXTMIN, $EXTMAX, $LIMMIN, $LIMMAX in file order

// Where a field's placeholder stands, found in the text so that text and offsets cannot disagree.
constexpr std::size_t headerFieldOffset(int field) {
  std::size_t at = extentsHeaderText.find("0000000000");
  for (int i = 0; i < field; ++i) at = extentsHeaderText.find("0000000000", at + extentsFieldLength);
  return at;
}
static_assert(headerFieldOffset(0) == 39 && headerFieldOffset(headerPatchCount - 1) == 187);

struct PlotState {
  double penX = 0.0;  // drawing units
  double penY = 0.0;
  // The pen stands at whole plotter units (set by a pair, not moved by PR): its point is written
  // from them, the same text as from penX and penY, without the floating-point formatting.
  bool penOnUnits = true;
  std::int32_t penUnitsX = 0;
  std::int32_t penUnitsY = 0;
  bool polylineOpen = false;
  std::int32_t vertexCount = 0;
  double tickHalfLength = 0.5;
  double circleRadius = 0.0;
  double minX = 1e20;
  double minY = 1e20;
  double maxX = -1e20;
  double maxY = -1e20;
  std::int32_t polylineCount = 0;
  std::int32_t circleCount = 0;
};

void writeHeader(DxfOutput& output);

constexpr std::string_view vertexStart = "0\r\nVERTEX\r\n8\r\nDXF\r\n10\r\n";
constexpr std::string_view secondCoordinate = "\r\n20\r\n";
constexpr std::string_view lineEnd = "\r\n";

inline char* putText(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Room putPairVertex needs.
constexpr std::size_t maxPairVertexLength = 64;
static_assert(vertexStart.size() + 2 * maxPlotterUnitsLength + lineEnd.size() + secondCoordinate.size() <=
              maxPairVertexLength);

// The VERTEX record at the point of a number pair, the same text as for (x / 40, y / 40) written
// without going through the floating-point value; gives its end.
inline char* putPairVertex(char* at, std::int32_t x, std::int32_t y, const PlotterUnitText* texts) {
  at = putText(at, vertexStart);
  at = putPlotterUnits(at, x, texts);
  at = putText(at, secondCoordinate);
  at = putPlotterUnits(at, y, texts);
  return putText(at, lineEnd);
}

constexpr std::string_view seqendRecord = "0\r\nSEQEND\r\n";
constexpr std::string_view polylineRecord = "0\r\nPOLYLINE\r\n8\r\nDXF\r\n66\r\n1\r\n40\r\n0\r\n41\r\n0\r\n";

// Room a polyline's end, the next one's start with its first vertex, and a vertex after it need.
constexpr std::size_t maxPolylineChangeLength = seqendRecord.size() + polylineRecord.size() + 2 * maxPairVertexLength;

// The end of a polyline and the start of the next at a point of plotter units, its first vertex
// included: what a pen-up there and a pen-down write; gives the end.
inline char* putPolylineChange(char* at, std::int32_t x, std::int32_t y, const PlotterUnitText* texts) {
  at = putText(at, seqendRecord);
  at = putText(at, polylineRecord);
  return putPairVertex(at, x, y, texts);
}

// Plotter units to drawing units.
inline double drawingUnits(std::int32_t plotterUnits) {
  return static_cast<double>(plotterUnits) / unitsPerDrawingUnit;
}

// The pen moved to a pair of plotter units.
inline void setPen(PlotState& plot, std::int32_t x, std::int32_t y) {
  plot.penX = drawingUnits(x);
  plot.penY = drawingUnits(y);
  plot.penOnUnits = true;
  plot.penUnitsX = x;
  plot.penUnitsY = y;
}

inline void includeInExtents(PlotState& plot, double x, double y) {
  if (x < plot.minX) plot.minX = x;
  if (x > plot.maxX) plot.maxX = x;
  if (y < plot.minY) plot.minY = y;
  if (y > plot.maxY) plot.maxY = y;
}

// The extremes of points in plotter units, gathered in a loop and taken into the extents at its end.
struct UnitExtents {
  std::int32_t minX = INT32_MAX;
  std::int32_t minY = INT32_MAX;
  std::int32_t maxX = INT32_MIN;
  std::int32_t maxY = INT32_MIN;
  void include(std::int32_t x, std::int32_t y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
};

// Dividing by 40 keeps the order, so the extremes of the units are those of their points.
inline void includeInExtents(PlotState& plot, const UnitExtents& units) {
  if (units.minX > units.maxX) return;
  includeInExtents(plot, drawingUnits(units.minX), drawingUnits(units.minY));
  includeInExtents(plot, drawingUnits(units.maxX), drawingUnits(units.maxY));
}

// Carries out one command of the reader with the numbers it delivered.
void applyCommand(DxfOutput& output, PlotState& plot, PlotCommand command, bool hasNumbers, std::int32_t firstNumber,
                  std::int32_t secondNumber);

void closePolyline(DxfOutput& output, PlotState& plot);
void writeTrailer(DxfOutput& output);

// The eight header fields in file order, each exactly extentsFieldLength characters.
struct HeaderPatch {
  std::size_t offset;
  char text[extentsFieldLength];
};
void renderHeaderPatches(const PlotState& plot, HeaderPatch (&patches)[headerPatchCount]);

// Overwrites the placeholders of the finished file in place; gives back the file size in bytes,
// or -1 when the file could not be reopened, written or measured.
long long patchHeader(const std::string& fileName, const PlotState& plot);

// The same patch on a file held in memory (at least headerLength bytes).
void patchHeaderInMemory(std::string& dxf, const PlotState& plot);

}  // namespace converter
