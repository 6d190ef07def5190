// Any bytes as a plot file: the conversion must end, and its DXF file must be structurally sound
// (the header as written, every POLYLINE with two or more VERTEX records and a SEQEND, no VERTEX
// outside a POLYLINE, the trailer last) with entity counts that match the writer's counters. The
// same bytes as a file converted on two threads, in small blocks, must give the same file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converter/core/conversion.h"
#include "converter/core/parallel_conversion.h"
#include "support/file_io.h"
#include "tests/fuzz/dxf_lines.h"

namespace {

using fuzz::broken;
using fuzz::nextLine;

void checkDxf(std::string_view dxf, const converter::PlotState& plot) {
  constexpr std::string_view trailer = "0\r\nENDSEC\r\n0\r\nEOF\r\n";
  if (dxf.size() < converter::headerLength + trailer.size()) broken("too short");
  if (dxf.substr(converter::headerLength - 10, 10) != "ENTITIES\r\n") broken("header");
  if (!dxf.ends_with(trailer)) broken("no trailer");
  std::size_t position = converter::headerLength;
  std::size_t end = dxf.size() - trailer.size();
  int openVertices = -1;  // -1: no polyline open
  int polylines = 0, circles = 0;
  while (position < end) {
    if (nextLine(dxf, position) != "0") broken("entity does not start with group 0");
    std::string_view type = nextLine(dxf, position);
    if (type == "POLYLINE") {
      if (openVertices >= 0) broken("POLYLINE inside POLYLINE");
      openVertices = 0;
      for (int i = 0; i < 8; ++i) nextLine(dxf, position);
    } else if (type == "VERTEX") {
      if (openVertices < 0) broken("VERTEX outside POLYLINE");
      ++openVertices;
      for (int i = 0; i < 6; ++i) nextLine(dxf, position);
    } else if (type == "SEQEND") {
      if (openVertices < 2) broken("POLYLINE with fewer than two vertices, or SEQEND alone");
      openVertices = -1;
      ++polylines;
    } else if (type == "CIRCLE") {
      if (openVertices >= 0) broken("CIRCLE inside POLYLINE");
      for (int i = 0; i < 6; ++i) nextLine(dxf, position);
      if (nextLine(dxf, position) != "40") broken("CIRCLE without radius");
      if (nextLine(dxf, position).starts_with("-")) broken("negative radius");
      ++circles;
    } else {
      broken("unknown entity");
    }
  }
  if (position != end || openVertices >= 0) broken("entities run into the trailer");
  if (polylines != plot.polylineCount || circles != plot.circleCount) broken("counts differ from the writer's");
}

// The conversion of a file on threads, in blocks of a size the input chooses, with the header patched.
std::string convertOnThreads(std::string_view hpgl, converter::PlotState& plot) {
  int plotFd = ::memfd_create("plot", MFD_CLOEXEC), dxfFd = ::memfd_create("dxf", MFD_CLOEXEC);
  if (plotFd < 0 || dxfFd < 0 || !support::writeAll(plotFd, hpgl) || ::lseek(plotFd, 0, SEEK_SET) != 0)
    broken("no memory file");
  {
    converter::ParallelConversion conversion;
    converter::prepareParallelConversion(conversion, 24 + hpgl.size() % 200, 2 + static_cast<int>(hpgl.size() % 3));
    converter::HpglReader reader;
    converter::DxfOutput output;
    converter::startParallelConversion(conversion, plotFd, dxfFd, 1, reader.input, output);
    converter::convertWholePlot(reader, output, plot, nullptr, &conversion);
    if (!converter::finishParallelConversion(conversion, output)) broken("write failed");
  }
  std::string dxf(static_cast<std::size_t>(::lseek(dxfFd, 0, SEEK_END)), '\0');
  bool failed = false;
  if (::lseek(dxfFd, 0, SEEK_SET) != 0 || support::readFully(dxfFd, dxf.data(), dxf.size(), failed) != dxf.size())
    broken("no DXF read back");
  ::close(plotFd);
  ::close(dxfFd);
  converter::patchHeaderInMemory(dxf, plot);
  return dxf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view hpgl(reinterpret_cast<const char*>(data), size);
  converter::MemoryConversion result = converter::convertInMemory(hpgl);
  checkDxf(result.dxf, result.plot);
  converter::PlotState plot;
  if (convertOnThreads(hpgl, plot) != result.dxf) broken("threads give another file");
  const converter::PlotState& expected = result.plot;
  if (plot.polylineCount != expected.polylineCount || plot.circleCount != expected.circleCount)
    broken("threads give other counts");
  if (plot.minX != expected.minX || plot.minY != expected.minY || plot.maxX != expected.maxX ||
      plot.maxY != expected.maxY)
    broken("threads give other extents");
  return 0;
}
