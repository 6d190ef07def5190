// The converter program: start screen, file names, conversion with progress and ESC, statistics.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "converter/chooser/framed_window.h"
#include "converter/core/block_ring.h"
#include "converter/core/dxf_output.h"
#include "converter/core/dxf_writer.h"
#include "converter/core/hpgl_reader.h"
#include "converter/core/parallel_conversion.h"

namespace converter {

// The plot and DXF files while they are open; whatever is still open when the run ends is closed.
struct OpenFiles {
  int plotFd = -1;
  int dxfFd = -1;
  OpenFiles() = default;
  OpenFiles(const OpenFiles&) = delete;
  OpenFiles& operator=(const OpenFiles&) = delete;
  ~OpenFiles();
};

// Everything the run keeps from start to exit; made by main and handed down.
struct ConverterRun {
  explicit ConverterRun(console::Console& console) : con(console), windows(console) {}
  console::Console& con;
  WindowStack windows;       // the file chooser's
  std::string plotFileName;  // names as the system spells them
  std::string dxfFileName;
  bool hpgl2 = false;                      // --hpgl2: the HP-GL/2 reading instead of the classic one
  std::vector<std::string> fileArguments;  // the command-line arguments that are not options
  // Declared before the threads' files, so that the threads have stopped when the files close.
  OpenFiles files;
  std::unique_ptr<unsigned char[]> inputBuffer;  // ioBufferSize bytes, for a plot that is no regular file
  std::unique_ptr<RingedFile> readAhead;         // the plot file's blocks and the thread that reads them
  std::unique_ptr<RingedFile> writer;            // the DXF file's blocks and the thread that writes them
  std::unique_ptr<ParallelConversion> parallel;  // the classic reading of a regular file, on every core
  HpglReader reader;
  PlotState plot;
  DxfOutput output;
};

// The whole program after the console has started; ends by throwing console::ProgramExit with
// the exit code.
[[noreturn]] void runKurvolt(ConverterRun& run);

// main's body after the console started, also for tests that run it under a headless console: ends
// by ProgramExit with the exit code.
int kurvoltRun(console::Console& con);

}  // namespace converter
