/*
 * Writes a DXF file in which each pen used has a layer of its own, with polylines, circles, arcs
 * and texts as entities. These are streamed through DxfOutput while PenDrawing gathers what is
 * known only at the end: pens used, counts and extents. writePenHeader therefore reserves space of
 * fixed size, which patchPenHeader or patchPenHeaderInMemory overwrites once the whole output has
 * been written out. One polyline at most is open, and starting any other entity ends it. The
 * caller ends the last one with endPenPolyline before writePenTrailer, which does not do so.
 */
#include "dxf_pen_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "dxf_number.h"

namespace converter {

namespace {

// After the extents fields of the classic header (so the same patch fills them) come the version,
// a line type, the reserved layer table and a text style.
constexpr std::string_view headerMiddle =
    "9\r\n$ACADVER\r\n1\r\nAC1009\r\n"
    "0\r\nENDSEC\r\n"
    "0\r\nSECTION\r\n2\r\nTABLES\r\n"
    "0\r\nTABLE\r\n2\r\nLTYPE\r\n70\r\n1\r\n"
    "0\r\nLTYPE\r\n2\r\nCONTINUOUS\r\n70\r\n0\r\n3\r\nSolid line\r\n72\r\n65\r\n73\r\n0\r\n40\r\n0.0\r\n"
    "0\r\nENDTAB\r\n"
    "0\r\nTABLE\r\n2\r\nLAYER\r\n70\r\n256\r\n";

// Closes the layer table, so it has to follow the reserved block directly.
constexpr std::string_view headerEnd =
    "0\r\nENDTAB\r\n"
    "0\r\nTABLE\r\n2\r\nSTYLE\r\n70\r\n1\r\n"
    "0\r\nSTYLE\r\n2\r\nSTANDARD\r\n70\r\n0\r\n40\r\n0.0\r\n41\r\n1.0\r\n50\r\n0.0\r\n71\r\n0\r\n42\r\n2.5\r\n"
    "3\r\ntxt\r\n4\r\n\r\n"
    "0\r\nENDTAB\r\n"
    "0\r\nENDSEC\r\n"
    "0\r\nSECTION\r\n2\r\nENTITIES\r\n";

// The longest layer record: "0 LAYER 2 PEN255 70 0 62 255 6 CONTINUOUS".
constexpr std::size_t maxLayerRecord = 3 + 7 + 3 + 8 + 4 + 3 + 4 + 5 + 3 + 12;
constexpr std::size_t commentOverhead = 7;  // "999\r\n" and the text's "\r\n"
// Room for a record of every pen at its longest, 52 bytes with line ends, plus one empty comment.
// The length is the same for any drawing, so patching moves nothing behind the block.
constexpr std::size_t layerBlockLength = penCount * maxLayerRecord + commentOverhead;
// Holds only while writePenHeader writes exactly these two texts before the block.
constexpr std::size_t layerBlockOffset = extentsHeaderText.size() + headerMiddle.size();
constexpr std::size_t longestComment = 250;
constexpr std::size_t longestText = 4096;  // stays well inside one output buffer

constexpr std::uint8_t standardPalette[8] = {7, 7, 1, 3, 2, 5, 6, 4};  // pens 0..7

constexpr std::string_view vertexRecordStart = "0\r\nVERTEX\r\n";
constexpr std::string_view polylineRecordStart = "0\r\nPOLYLINE\r\n";
constexpr std::string_view polylineRecordEnd = "66\r\n1\r\n70\r\n0\r\n";
constexpr std::string_view trailerRecord = "0\r\nENDSEC\r\n0\r\nEOF\r\n";

// Most coordinates are whole plotter units (1/40 mm): those take the quick integer way, which
// writes the same text as formatMillis for them.
char* putNumber(char* at, double value) {
  // 12.7 mm is 508 units and goes the integer way; 10.01 mm is 400.4 units, too far from 400, and
  // goes to formatMillis. The bounds keep the cast within 32 bits, and NaN fails them.
  double units = value * 40.0;
  if (units > -2147483647.0 && units < 2147483647.0) {
    // The cast cuts towards zero, so half a unit is added away from zero first to get the nearest
    // whole number on both sides.
    auto whole = static_cast<std::int32_t>(units < 0 ? units - 0.5 : units + 0.5);
    if (std::fabs(units - whole) < 1e-6) return at + formatPlotterUnits(at, whole);
  }
  return at + formatMillis(at, value);
}

char* putInt(char* at, int value) {
  char digits[12];
  int length = 0;
  // Negated as unsigned, since the smallest int has no positive counterpart. The digits come out
  // lowest first and are copied in reverse.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *at++ = '-';
  while (length > 0) *at++ = digits[--length];
  return at;
}

// Like the other put functions, this checks no room: the caller reserves it for the whole record
// and adds the length to `used` afterwards.
char* putGroup(char* at, std::string_view code, double value) {
  at = putText(at, code);
  at = putNumber(at, value);
  return putText(at, "\r\n");
}

char* putLayer(char* at, int pen) {
  at = putText(at, "8\r\nPEN");
  at = putInt(at, pen);
  return putText(at, "\r\n");
}

// The start of a CIRCLE or ARC record: its type, layer, centre and radius.
char* putRound(char* at, std::string_view start, int pen, PagePoint centre, double radius) {
  at = putText(at, start);
  at = putLayer(at, pen);
  at = putGroup(at, "10\r\n", centre.x);
  at = putGroup(at, "20\r\n", centre.y);
  return putGroup(at, "40\r\n", radius);
}

void include(PlotState& totals, PagePoint point) {
  if (point.x < totals.minX) totals.minX = point.x;
  if (point.x > totals.maxX) totals.maxX = point.x;
  if (point.y < totals.minY) totals.minY = point.y;
  if (point.y > totals.maxY) totals.maxY = point.y;
}

// Numbers the file can hold in fixed-point notation; entities with others are left out.
constexpr double largestNumber = 1e30;
bool writable(double value) { return std::fabs(value) < largestNumber; }  // false for NaN too
bool finite(PagePoint point) { return writable(point.x) && writable(point.y); }

// A pen marked here gets its layer record in renderLayerBlock. Callers mark it only after their
// checks, so an entity left out brings no layer with it. `pen` is an index and must lie in 0 to
// penCount - 1.
void usePen(PenDrawing& drawing, int pen) { drawing.penUsed[static_cast<std::size_t>(pen)] = true; }

// Needs the layer text stored by beginPenPolyline. Of the 64 bytes reserved beside the two
// numbers, the fixed text takes at most 34, with a pen of three digits.
void writeVertex(DxfOutput& output, PenDrawing& drawing, PagePoint point) {
  char* begin = reserveOutput(output, 64 + 2 * maxNumberLength);
  char* at = putText(begin, vertexRecordStart);
  at = putText(at, std::string_view(drawing.polylineLayer, drawing.polylineLayerLength));
  at = putGroup(at, "10\r\n", point.x);
  at = putGroup(at, "20\r\n", point.y);
  output.used += static_cast<std::size_t>(at - begin);
  ++drawing.polylineVertices;
  drawing.lastVertex = point;
  include(drawing.totals, point);
}

// The angles at which an arc from start to end (counter-clockwise, degrees) reaches its extremes.
void includeArc(PlotState& totals, PagePoint centre, double radius, double startDegrees, double endDegrees) {
  auto pointAt = [&](double degrees) {
    double radians = degrees * (M_PI / 180.0);
    return PagePoint{centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
  };
  include(totals, pointAt(startDegrees));
  include(totals, pointAt(endDegrees));
  // Adding 720 keeps the difference positive where the arc passes 0 degrees. From 300 to 30 the
  // sweep is 450 mod 360 = 90; the first quadrant angle is 360, below 390, so the rightmost point
  // is included, and 450 ends the loop.
  double sweep = std::fmod(endDegrees - startDegrees + 720.0, 360.0);
  double first = std::ceil(startDegrees / 90.0) * 90.0;
  for (double quadrant = first; quadrant < startDegrees + sweep; quadrant += 90.0) include(totals, pointAt(quadrant));
}

}  // namespace

// Pens above 7 repeat the colours of pens 1 to 7: pen 9 takes entry (9 - 1) % 7 + 1 = 2, which is
// colour 1.
void resetPenColours(PenDrawing& drawing) {
  for (int pen = 0; pen < penCount; ++pen)
    drawing.penColour[static_cast<std::size_t>(pen)] = pen == 0 ? 7 : standardPalette[(pen - 1) % 7 + 1];
}

// Compares squared distances on a scale of 0 to 255. On a tie the earlier entry stays: (160, 160,
// 160) is equally far from 8 and 9 and gives 8. Black and white both give 7.
std::uint8_t nearestColourNumber(double red, double green, double blue) {
  struct Colour {
    double red, green, blue;
    std::uint8_t number;
  };
  constexpr Colour colours[] = {
      {255, 0, 0, 1},   {255, 255, 0, 2}, {0, 255, 0, 3},     {0, 255, 255, 4},   {0, 0, 255, 5},
      {255, 0, 255, 6}, {0, 0, 0, 7},     {255, 255, 255, 7}, {128, 128, 128, 8}, {192, 192, 192, 9},
  };
  std::uint8_t best = 7;
  double bestDistance = 1e300;
  for (const Colour& c : colours) {
    double distance =
        (c.red - red) * (c.red - red) + (c.green - green) * (c.green - green) + (c.blue - blue) * (c.blue - blue);
    if (distance < bestDistance) bestDistance = distance, best = c.number;
  }
  return best;
}

// The bytes writeVertex puts before the x coordinate; the two must stay alike. It takes the layer
// text of the latest beginPenPolyline, so the result fits only polylines of that pen.
PenVertexStart penVertexStart(const PenDrawing& drawing) {
  PenVertexStart start{};
  char* at = putText(start.text, vertexRecordStart);
  at = putText(at, std::string_view(drawing.polylineLayer, drawing.polylineLayerLength));
  at = putText(at, "10\r\n");
  start.length = static_cast<std::size_t>(at - start.text);
  return start;
}

// Ends one polyline and starts the next on the same layer, without its first vertex. The drawing
// is left as it is, so its counts do not include this change.
PenPolylineChange penPolylineChange(const PenDrawing& drawing) {
  PenPolylineChange change{};
  char* at = putText(change.text, seqendRecord);
  at = putText(at, polylineRecordStart);
  at = putText(at, std::string_view(drawing.polylineLayer, drawing.polylineLayerLength));
  at = putText(at, polylineRecordEnd);
  change.length = static_cast<std::size_t>(at - change.text);
  return change;
}

void writePenHeader(DxfOutput& output) {
  appendOutput(output, extentsHeaderText);
  appendOutput(output, headerMiddle);
  // The reserved block as a whole comment run until the real table is patched in.
  PenDrawing empty;
  appendOutput(output, renderLayerBlock(empty));
  appendOutput(output, headerEnd);
}

void writePenTrailer(DxfOutput& output) { appendOutput(output, trailerRecord); }

// The open polyline ends even when `start` is then refused. No polyline is open after that, and
// addPenVertex ignores its points until the next accepted start.
void beginPenPolyline(DxfOutput& output, PenDrawing& drawing, int pen, PagePoint start) {
  endPenPolyline(output, drawing);
  if (!finite(start)) return;
  usePen(drawing, pen);
  char* begin = reserveOutput(output, 64);
  char* at = putText(begin, polylineRecordStart);
  at = putLayer(at, pen);
  at = putText(at, polylineRecordEnd);
  output.used += static_cast<std::size_t>(at - begin);
  drawing.polylineOpen = true;
  drawing.polylineVertices = 0;
  // Kept as text because each vertex repeats it; it must be in place before the first writeVertex
  // below.
  drawing.polylineLayerLength = static_cast<std::size_t>(putLayer(drawing.polylineLayer, pen) - drawing.polylineLayer);
  writeVertex(output, drawing, start);
}

void addPenVertex(DxfOutput& output, PenDrawing& drawing, PagePoint point) {
  if (!drawing.polylineOpen || !finite(point)) return;
  writeVertex(output, drawing, point);
}

void endPenPolyline(DxfOutput& output, PenDrawing& drawing) {
  if (!drawing.polylineOpen) return;
  // A polyline of one point gets that point twice, so that it has a segment, if one of no length.
  if (drawing.polylineVertices == 1) writeVertex(output, drawing, drawing.lastVertex);
  appendOutput(output, seqendRecord);
  drawing.polylineOpen = false;
  ++drawing.totals.polylineCount;
}

void writePenCircle(DxfOutput& output, PenDrawing& drawing, int pen, PagePoint centre, double radius) {
  endPenPolyline(output, drawing);
  if (!finite(centre) || !writable(radius)) return;
  usePen(drawing, pen);
  // Only the size of the radius counts: -5 writes and measures the same circle as 5.
  radius = std::fabs(radius);
  char* begin = reserveOutput(output, 64 + 3 * maxNumberLength);
  char* at = putRound(begin, "0\r\nCIRCLE\r\n", pen, centre, radius);
  output.used += static_cast<std::size_t>(at - begin);
  ++drawing.totals.circleCount;
  // Two opposite corners of the bounding square are enough: centre (10, 10) with radius 5 gives
  // (5, 5) and (15, 15).
  include(drawing.totals, {centre.x - radius, centre.y - radius});
  include(drawing.totals, {centre.x + radius, centre.y + radius});
}

void writePenArc(DxfOutput& output, PenDrawing& drawing, int pen, PagePoint centre, double radius, double startDegrees,
                 double endDegrees) {
  endPenPolyline(output, drawing);
  if (!finite(centre) || !writable(radius) || !writable(startDegrees) || !writable(endDegrees)) return;
  usePen(drawing, pen);
  radius = std::fabs(radius);
  // fmod keeps the sign, so a negative rest is moved up by a full turn: -90 becomes 270, and 450
  // becomes 90.
  startDegrees = std::fmod(startDegrees, 360.0);
  if (startDegrees < 0) startDegrees += 360.0;
  endDegrees = std::fmod(endDegrees, 360.0);
  if (endDegrees < 0) endDegrees += 360.0;
  char* begin = reserveOutput(output, 64 + 5 * maxNumberLength);
  char* at = putRound(begin, "0\r\nARC\r\n", pen, centre, radius);
  at = putGroup(at, "50\r\n", startDegrees);
  at = putGroup(at, "51\r\n", endDegrees);
  output.used += static_cast<std::size_t>(at - begin);
  ++drawing.arcCount;
  includeArc(drawing.totals, centre, radius, startDegrees, endDegrees);
}

void writePenText(DxfOutput& output, PenDrawing& drawing, int pen, const TextEntity& text) {
  endPenPolyline(output, drawing);
  bool numbersFinite = finite(text.at) && writable(text.height) && writable(text.rotationDegrees) &&
                       writable(text.widthFactor) && writable(text.obliqueDegrees);
  // The box is not written but goes into the extents, so one corner out of range leaves out the
  // whole text.
  for (const PagePoint& corner : text.box) numbersFinite = numbersFinite && finite(corner);
  if (text.text.empty() || !numbersFinite) return;
  usePen(drawing, pen);
  // Cut by bytes, because reserveOutput can give no more than one buffer at a time.
  std::string_view string = text.text.substr(0, longestText);
  char* begin = reserveOutput(output, 128 + string.size() + 10 * maxNumberLength);
  char* at = putText(begin, "0\r\nTEXT\r\n");
  at = putLayer(at, pen);
  at = putGroup(at, "10\r\n", text.at.x);
  at = putGroup(at, "20\r\n", text.at.y);
  at = putGroup(at, "40\r\n", text.height);
  at = putText(at, "1\r\n");
  at = putText(at, string);
  at = putText(at, "\r\n");
  // Rotation, width factor and slant are written only when they differ from 0, 1 and 0, the values
  // DXF assumes for absent groups.
  if (text.rotationDegrees != 0.0) at = putGroup(at, "50\r\n", text.rotationDegrees);
  if (text.widthFactor != 1.0) at = putGroup(at, "41\r\n", text.widthFactor);
  if (text.obliqueDegrees != 0.0) at = putGroup(at, "51\r\n", text.obliqueDegrees);
  // With an alignment other than the default, DXF places the text by its second point, groups 11
  // and 21, so the same point is given there again.
  if (text.horizontal != 0 || text.vertical != 0) {
    at = putText(at, "72\r\n");
    at = putInt(at, text.horizontal);
    at = putText(at, "\r\n");
    at = putGroup(at, "11\r\n", text.at.x);
    at = putGroup(at, "21\r\n", text.at.y);
    at = putText(at, "73\r\n");
    at = putInt(at, text.vertical);
    at = putText(at, "\r\n");
  }
  output.used += static_cast<std::size_t>(at - begin);
  ++drawing.textCount;
  for (const PagePoint& corner : text.box) include(drawing.totals, corner);
}

// Gives exactly layerBlockLength bytes whatever pens are used: their records in pen order, then
// comments of blanks. Both patch functions rely on that length.
std::string renderLayerBlock(const PenDrawing& drawing) {
  std::string block;
  block.reserve(layerBlockLength);
  char record[maxLayerRecord + 8];
  for (int pen = 0; pen < penCount; ++pen) {
    if (!drawing.penUsed[static_cast<std::size_t>(pen)]) continue;
    char* at = putText(record, "0\r\nLAYER\r\n2\r\nPEN");
    at = putInt(at, pen);
    at = putText(at, "\r\n70\r\n0\r\n62\r\n");
    at = putInt(at, drawing.penColour[static_cast<std::size_t>(pen)]);
    at = putText(at, "\r\n6\r\nCONTINUOUS\r\n");
    block.append(record, static_cast<std::size_t>(at - record));
  }
  // The rest as comments of at most longestComment characters each.
  std::size_t rest = layerBlockLength - block.size();
  while (rest > 0) {
    std::size_t take = std::min(rest, longestComment + commentOverhead);
    // No rest shorter than an empty comment may remain. With 260 bytes left, taking 257 would
    // leave 3, so 253 are taken and the last comment gets its 7.
    if (rest - take != 0 && rest - take < commentOverhead) take = rest - commentOverhead;
    block += "999\r\n";
    block.append(take - commentOverhead, ' ');
    block += "\r\n";
    rest -= take;
  }
  return block;
}

// Needs the finished file on disk. The extents are patched first, and the size patchHeader gives
// is the result; a failure in either step gives -1.
long long patchPenHeader(const std::string& fileName, const PenDrawing& drawing) {
  long long size = patchHeader(fileName, drawing.totals);
  if (size < 0) return -1;
  int fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::string block = renderLayerBlock(drawing);
  // A write cut short counts as failed. The file is opened without truncation, so the bytes around
  // the block stay.
  bool ok = ::pwrite(fd, block.data(), block.size(), static_cast<off_t>(layerBlockOffset)) ==
            static_cast<ssize_t>(block.size());
  // close comes first in the condition so that it runs even after a failed write; it can itself
  // report a write error.
  ok = ::close(fd) == 0 && ok;
  return ok ? size : -1;
}

void patchPenHeaderInMemory(std::string& dxf, const PenDrawing& drawing) {
  patchHeaderInMemory(dxf, drawing.totals);
  std::string block = renderLayerBlock(drawing);
  // Replaces as many bytes as it puts in, so the entities behind stay where they are. The header
  // must already have been flushed into `dxf`.
  dxf.replace(layerBlockOffset, block.size(), block);
}

}  // namespace converter
