// Any bytes as a plot file for the HP-GL/2 reading: the conversion must end, and its DXF file
// must be sound: the header and trailer in place, every entity a known kind on a declared pen
// layer with finite numbers, every POLYLINE with two or more vertices and a SEQEND, and entity
// counts that match the writer's counters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "converter/core/hpgl2_conversion.h"
#include "tests/fuzz/dxf_lines.h"

namespace {

using fuzz::broken;
using fuzz::nextLine;

// Takes the text only if strtod reads it to its end, so "12x" fails. The copy supplies the
// terminating NUL that a view into the file lacks. An empty text would pass the end test and so is
// checked by itself; "inf", "nan" and overflowing values parse in full but are not finite.
void checkNumber(std::string_view text) {
  char* end = nullptr;
  std::string copy(text);
  double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || *end != '\0' || !std::isfinite(value)) {
    std::fprintf(stderr, "%s\n", copy.c_str());
    broken("not a finite number");
  }
}

// Collects the declared layers ahead of the ENTITIES section, then walks that section as pairs of
// a group code line and a value line.
void checkDxf(std::string_view dxf, const converter::PenDrawing& drawing) {
  constexpr std::string_view entities = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
  constexpr std::string_view trailer = "0\r\nENDSEC\r\n0\r\nEOF\r\n";
  std::size_t start = dxf.find(entities);
  if (start == std::string_view::npos || !dxf.ends_with(trailer)) broken("sections");
  std::set<std::string, std::less<>> layers;
  // Without a further match find returns npos, which is never below start, so the loop ends.
  for (std::size_t at = dxf.find("0\r\nLAYER\r\n2\r\n"); at < start; at = dxf.find("0\r\nLAYER\r\n2\r\n", at + 1)) {
    // 13 is the length of the search text with its three CR LFs; the layer's name follows it.
    std::size_t position = at + 13;
    layers.emplace(nextLine(dxf, position));
  }
  std::size_t position = start + entities.size();
  std::size_t end = dxf.size() - trailer.size();
  // -1 means no POLYLINE is open; from 0 up it counts the vertices of the open one.
  int openVertices = -1;
  int polylines = 0, circles = 0, arcs = 0, texts = 0;
  std::string_view type;
  while (position < end) {
    std::string_view code = nextLine(dxf, position);
    std::string_view value = nextLine(dxf, position);
    if (code == "0") {
      type = value;
      if (type == "POLYLINE") {
        if (openVertices >= 0) broken("POLYLINE inside POLYLINE");
        openVertices = 0;
      } else if (type == "VERTEX") {
        if (openVertices < 0) broken("VERTEX outside POLYLINE");
        ++openVertices;
      } else if (type == "SEQEND") {
        if (openVertices < 2) broken("POLYLINE with fewer than two vertices");
        openVertices = -1;
        ++polylines;
      } else if (type == "CIRCLE" || type == "ARC" || type == "TEXT") {
        if (openVertices >= 0) broken("entity inside POLYLINE");
        ++(type == "CIRCLE" ? circles : type == "ARC" ? arcs : texts);
      } else {
        broken("unknown entity");
      }
    } else if (code == "8") {
      if (!layers.contains(value)) broken("layer not declared");
    } else if (code == "10" || code == "20" || code == "11" || code == "21" || code == "40" || code == "50" ||
               code == "51" || code == "41") {
      checkNumber(value);
      // The sign is tested on the text, so "-0.0" is refused too.
      if (code == "40" && value.starts_with("-")) broken("negative radius or height");
    }
  }
  // An odd number of lines makes the last pair take the trailer's first line as its value, which
  // leaves position past end.
  if (position != end || openVertices >= 0) broken("entities run into the trailer");
  if (polylines != drawing.totals.polylineCount || circles != drawing.totals.circleCount || arcs != drawing.arcCount ||
      texts != drawing.textCount)
    broken("counts differ from the writer's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The explicit size keeps NUL bytes in the input from cutting the plot short.
  converter::Hpgl2MemoryConversion result =
      converter::convertHpgl2InMemory(std::string_view(reinterpret_cast<const char*>(data), size));
  checkDxf(result.dxf, result.drawing);
  return 0;
}
