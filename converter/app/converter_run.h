// The converter program: start screen, file names, conversion with progress and ESC, statistics.
#pragma once
#include <string>
#include <vector>

#include "converter/core/background_writer.h"
#include "converter/core/dxf_writer.h"
#include "converter/core/hpgl2_plotter.h"
#include "converter/core/hpgl_reader.h"
#include "converter/core/read_ahead.h"

namespace converter {

// Everything the run keeps from start to exit.
struct ConverterRun {
  std::string plotFileName;  // names as the system spells them
  std::string dxfFileName;
  bool abortRequested = false;
  unsigned char* inputBuffer = nullptr;  // ioBufferSize bytes, for a plot that is no regular file
  RingedFile* readAhead = nullptr;       // the plot file's blocks and the thread that reads them
  RingedFile* writer = nullptr;          // the DXF file's blocks and the thread that writes them
  HpglReader reader;
  PlotState plot;
  DxfOutput output;
  bool hpgl2 = false;  // --hpgl2: the HP-GL/2 reading instead of the classic one
  std::vector<std::string> fileArguments;  // the command-line arguments that are not options
};

ConverterRun& converterRun();

// Called after every ended polyline: shows the count and looks for ESC.
void showProgress(const PlotState& plot);

// The whole program; never returns (ends through console::exitProgram).
[[noreturn]] void runKurvolt();

// main of the program, also for tests that run it under a headless console.
int kurvoltMain(int argc, char** argv);

}  // namespace converter
