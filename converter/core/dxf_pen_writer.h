// The DXF writer of the HP-GL/2 reading: one layer per pen (PEN0 ... PEN255, each with a colour),
// declared in a LAYER table, and besides polylines and circles the entity kinds that reading
// produces: ARC and TEXT. Coordinates arrive in millimetres of the page.
//
// The pens a plot uses are known only at its end, so the LAYER table is written last, into a
// block reserved in the header and padded with DXF comments, the same way the extents are
// patched in.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dxf_output.h"
#include "dxf_writer.h"

namespace converter {

constexpr int penCount = 256;  // pens 0 to 255

struct PagePoint {
  double x = 0.0;  // millimetres
  double y = 0.0;
};

// A label line as a TEXT entity.
struct TextEntity {
  PagePoint at;         // the alignment point
  double height = 0.0;  // cap height, millimetres
  double rotationDegrees = 0.0;
  double widthFactor = 1.0;
  double obliqueDegrees = 0.0;
  int horizontal = 0;  // 0 left, 1 centre, 2 right
  int vertical = 0;    // 0 baseline, 1 bottom, 2 middle, 3 top
  std::string_view text;
  PagePoint box[4];  // corners of the text cell box, for the extents
};

struct PenDrawing {
  // Counters, extents and the progress call, as the classic writer keeps them.
  PlotState totals;
  std::int32_t arcCount = 0;
  std::int32_t textCount = 0;
  bool polylineOpen = false;
  char polylineLayer[16] = {};  // the layer group of the open polyline, ready to copy
  std::size_t polylineLayerLength = 0;
  int polylineVertices = 0;
  PagePoint lastVertex;
  std::array<bool, penCount> penUsed{};
  std::array<std::uint8_t, penCount> penColour{};  // colour number of each pen's layer
};

// Sets the colours of the standard palette (pen 1 black, 2 red, 3 green, 4 yellow, 5 blue,
// 6 magenta, 7 cyan, then again from black; pen 0 white).
void resetPenColours(PenDrawing& drawing);
// The nearest colour number for a pen colour given in red, green and blue (0 to 255).
std::uint8_t nearestColourNumber(double red, double green, double blue);

void writePenHeader(DxfOutput& output);
void writePenTrailer(DxfOutput& output);

// A polyline on the layer of `pen`: begin at a point, add points, end (a polyline of one point
// gets that point twice, so a dot stays a dot).
void beginPenPolyline(DxfOutput& output, PenDrawing& drawing, int pen, PagePoint start);
void addPenVertex(DxfOutput& output, PenDrawing& drawing, PagePoint point);
void endPenPolyline(DxfOutput& output, PenDrawing& drawing);

// The start of the VERTEX records of the open polyline, up to the X value, made once for a run of
// them: copied as a whole block, whatever its length, which is the layer's.
struct PenVertexStart {
  char text[32];
  std::size_t length;
};
PenVertexStart penVertexStart(const PenDrawing& drawing);

// The end of the open polyline and the start of the next on its layer, up to its first vertex:
// what endPenPolyline and beginPenPolyline write between them when the open one has more than
// one vertex.
struct PenPolylineChange {
  char text[64];
  std::size_t length;
};
PenPolylineChange penPolylineChange(const PenDrawing& drawing);

// Room putPenUnitsVertex needs.
constexpr std::size_t maxPenUnitsVertexLength = 96;
// Room a polyline's end and the next one's start with its first vertex need.
constexpr std::size_t maxPenStrokeChangeLength = sizeof(PenPolylineChange::text) + maxPenUnitsVertexLength;

// The VERTEX record addPenVertex writes for the page point (x / 40, y / 40) of an open polyline,
// written from the plotter units without going through the floating-point value; gives its end.
// The caller counts the vertex and includes it in the extents.
inline char* putPenUnitsVertex(char* at, const PenVertexStart& start, std::int32_t x, std::int32_t y,
                               const PlotterUnitText* texts) {
  std::memcpy(at, start.text, sizeof start.text);
  at = putPlotterUnits(at + start.length, x, texts);
  at = putText(at, "\r\n20\r\n");
  at = putPlotterUnits(at, y, texts);
  return putText(at, "\r\n");
}

void writePenCircle(DxfOutput& output, PenDrawing& drawing, int pen, PagePoint centre, double radius);
// Counter-clockwise from startDegrees to endDegrees.
void writePenArc(DxfOutput& output, PenDrawing& drawing, int pen, PagePoint centre, double radius, double startDegrees,
                 double endDegrees);
void writePenText(DxfOutput& output, PenDrawing& drawing, int pen, const TextEntity& text);

// The finished file's header fields and layer table, in place; gives back the file size in bytes
// or -1 when the file could not be reopened, written or measured.
long long patchPenHeader(const std::string& fileName, const PenDrawing& drawing);
void patchPenHeaderInMemory(std::string& dxf, const PenDrawing& drawing);

// The layer table block as patched in (exactly its reserved length), for tests.
std::string renderLayerBlock(const PenDrawing& drawing);

}  // namespace converter
