/*
 * Carries one conversion from the command line to the last key press. runKurvolt settles the
 * options and both file names, opens the files, chooses how blocks are read and written, converts,
 * finishes and closes both ends, and only then fills the extents into the header and shows the
 * statistics. The state of the run lives in ConverterRun, which the helpers fill step by step.
 * There is no normal return: success, refusal and error all leave by a thrown ProgramExit, with
 * code 0 or 1.
 */
#include "converter_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/console.h"
#include "converter/chooser/file_chooser.h"
#include "converter/core/background_writer.h"
#include "converter/core/conversion.h"
#include "converter/core/dxf_number.h"
#include "converter/core/dxf_pen_writer.h"
#include "converter/core/hpgl2_conversion.h"
#include "converter/core/hpgl2_plotter.h"
#include "converter/core/read_ahead.h"
#include "file_names.h"
#include "kurvolt_options.h"
#include "support/number_format.h"

namespace converter {

using namespace console::literals;

namespace {

constexpr std::string_view versionText = kurvoltVersion;
constexpr auto creditText = "Freeware - Weitergabe ausdrücklich erwünscht"_cp;
constexpr auto descriptionText = "KURVOLT konvertiert HPGL-Plotterdateien zu DXF-Zeichnungsaustauschdateien."_cp;
constexpr auto usageText = "Format: KURVOLT Dateiname.PLT Dateiname.DXF"_cp;
constexpr auto inputPromptText = "Name der HPGL-Datei (*.PLT): "_cp;
constexpr std::string_view defaultPattern = "*.PLT";
constexpr auto nothingChosenText = "Dann eben nicht. (grummel...)"_cp;
constexpr std::string_view defaultInputExtension = ".PLT";
constexpr std::string_view defaultOutputExtension = ".DXF";
constexpr auto progressText = " Polylinien geschrieben. Abbruch mit <ESC> möglich."_cp;
constexpr auto inputErrorText = "Fehler beim Öffnen der Plotdatei!"_cp;
constexpr auto outputErrorText = "Fehler beim Anlegen der DXF-Datei!"_cp;
constexpr auto writeErrorText = "Fehler beim Schreiben der DXF-Datei!"_cp;
constexpr auto readErrorText = "Fehler beim Lesen der Plotdatei!"_cp;
constexpr auto polylineTotalText = " Polylinien geschrieben."_cp;
constexpr auto circleTotalText = " Kreise geschrieben."_cp;
constexpr auto arcTotalText = " Bögen geschrieben."_cp;
constexpr auto textTotalText = " Texte geschrieben."_cp;
constexpr auto penLayersText = "Zeichnungslayer sind PEN0 bis PEN255, einer je Stift"_cp;
constexpr auto finalPromptText = "Weiter mit beliebigem Tastendruck"_cp;
constexpr int nameAnswerLength = static_cast<int>(maxFileNameLength) + 1;  // one more shows an overlong name

void writeName(console::Console& con, const std::string& fileName) { console::write(con, shownName(fileName)); }

// Ends the program with exit code 1 after `message`.
[[noreturn]] void endWith(console::Console& con, std::string_view message) {
  console::writeLine(con, message);
  throw console::ProgramExit{1};
}

// An error after a line end, so the line the cursor stands on stays visible above it.
[[noreturn]] void failWith(console::Console& con, std::string_view message) {
  console::lineEnd(con);
  endWith(con, message);
}

void showStartScreen(console::Console& con) {
  console::textAttr(con, console::startAttribute(con));
  console::clrScr(con);
  console::lineEnd(con);
  console::write(con, "KURVOLT Version ");
  console::write(con, versionText);
  // "KURVOLT Version " takes 16 columns and "1.20" takes 4, so a width of 59 ends the credit at
  // column 79. A version text of another length shifts that end.
  console::write(con, support::rightAligned(creditText.data(), creditText.size(), 59));
  console::lineEnd(con);
  console::lineEnd(con);
  console::writeLine(con, descriptionText);
  console::lineEnd(con);
  console::writeLine(con, usageText);
  console::lineEnd(con);
}

// A plain Enter becomes "*.PLT", which holds a wildcard and so leads to the file chooser. An empty
// name after that means nothing was chosen, and the program ends with exit code 1.
void askPlotFileName(ConverterRun& run) {
  console::Console& con = run.con;
  console::write(con, inputPromptText);
  std::string answer = console::readLine(con, nameAnswerLength);
  if (answer.empty()) answer = defaultPattern;
  bool chosen = hasWildcard(answer);
  run.plotFileName = chosen ? chooseFile(run.windows, systemName(answer)) : systemName(answer);
  if (run.plotFileName.empty()) failWith(con, nothingChosenText);
  if (chosen) return;  // a chosen name is a real file's name as it stands
  // The extension must be added before the search: "plan" becomes "plan.PLT", which findCaseBlind
  // can then match to an existing plan.plt.
  if (run.plotFileName.find('.') == std::string::npos) run.plotFileName += defaultInputExtension;
  run.plotFileName = findCaseBlind(run.plotFileName);
}

// The offer is the plot's path with its extension replaced: /tmp/plan.plt gives /tmp/plan.DXF.
// Only the display goes through code page 437; an accepted offer keeps the bytes of the plot's
// name. A typed answer is taken without adding an extension.
void askDxfFileName(ConverterRun& run) {
  console::Console& con = run.con;
  NameParts parts = splitFileName(run.plotFileName);
  std::string offered = parts.directory + parts.name;
  console::write(con, "Name der DXF-Datei (");
  writeName(con, offered);
  console::write(con, defaultOutputExtension);
  console::write(con, "): ");
  std::string answer = console::readLine(con, nameAnswerLength);
  run.dxfFileName = answer.empty() ? offered + std::string(defaultOutputExtension) : systemName(answer);
}

// Each argument is one name as the shell passed it, blanks and all; an empty one is no name.
void takeFileNames(ConverterRun& run) {
  const std::vector<std::string>& names = run.fileArguments;
  const std::string noName;
  // A name from the command line is used as it stands: the default extension, the wildcards and
  // the case-blind search apply to typed answers only.
  const std::string& plotArgument = names.size() > 0 ? names[0] : noName;
  const std::string& dxfArgument = names.size() > 1 ? names[1] : noName;
  if (plotArgument.empty())
    askPlotFileName(run);
  else
    run.plotFileName = plotArgument;
  // A plot read from standard input would otherwise answer the questions and feed the ESC check.
  console::keepKeyboardOffDataFile(run.con, run.plotFileName);
  if (dxfArgument.empty())
    askDxfFileName(run);
  else
    run.dxfFileName = dxfArgument;
}

int openPlotFile(const std::string& fileName) {
  if (isTooLong(fileName)) return -1;
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  // Opening a directory for reading succeeds, so it has to be refused here to be reported as an
  // open error.
  if (fd >= 0 && (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Only a regular file is read ahead: reading a pipe or a device may wait for its writer for good.
bool isRegularFile(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Creating the DXF file would empty the plot file when both names lead to the same file.
int createDxfFile(const std::string& fileName, int plotFd) {
  if (isTooLong(fileName)) return -1;
  struct stat plotStatus {
  }, dxfStatus{};
  // Device and inode together identify a file, so links and different spellings of one path are
  // caught as well. When the DXF file does not exist yet, stat fails and there is nothing to
  // protect.
  if (::fstat(plotFd, &plotStatus) == 0 && ::stat(fileName.c_str(), &dxfStatus) == 0 &&
      plotStatus.st_dev == dxfStatus.st_dev && plotStatus.st_ino == dxfStatus.st_ino)
    return -1;
  return ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

// Closes a descriptor the run holds; false when closing it reports an error.
bool closeFile(int& fd) {
  // The descriptor is forgotten before the close, so ~OpenFiles cannot close the same number a
  // second time, even after an error.
  int closing = fd;
  fd = -1;
  return ::close(closing) == 0;
}

void writeExtent(console::Console& con, double value) {
  char text[maxNumberLength];
  std::size_t length = formatMillis(text, value);
  console::write(con, support::rightAligned(text, length, 7));
}

void writeCount(console::Console& con, std::int32_t count, std::string_view text) {
  console::writeInt(con, count);
  console::writeLine(con, text);
}

// The polyline line is shown even for a count of 0; circles are mentioned only when there are
// some.
void showTotals(console::Console& con, const PlotState& plot) {
  writeCount(con, plot.polylineCount, polylineTotalText);
  if (plot.circleCount > 0) writeCount(con, plot.circleCount, circleTotalText);
}

void showPenTotals(console::Console& con, const PenDrawing& drawing) {
  if (drawing.arcCount > 0) writeCount(con, drawing.arcCount, arcTotalText);
  if (drawing.textCount > 0) writeCount(con, drawing.textCount, textTotalText);
}

void showSizeAndExtents(ConverterRun& run, long long dxfSize) {
  console::Console& con = run.con;
  NameParts parts = splitFileName(run.dxfFileName);
  console::write(con, " ");
  writeName(con, parts.name + parts.extension);
  console::write(con, " hat ");
  console::writeInt(con, dxfSize);
  console::writeLine(con, " Byte.");
  console::lineEnd(con);
  console::write(con, "Zeichnungsgrenzen: min X = ");
  writeExtent(con, run.plot.minX);
  console::write(con, "  max X = ");
  writeExtent(con, run.plot.maxX);
  console::lineEnd(con);
  console::write(con, "                   min Y = ");
  writeExtent(con, run.plot.minY);
  console::write(con, "  max Y = ");
  writeExtent(con, run.plot.maxY);
  console::lineEnd(con);
  console::lineEnd(con);
}

// The first discard drops keys pressed during the conversion, which would otherwise answer the
// prompt unseen. The second drops what is left of a key that sends more than one code, such as an
// extended key with its 0 and scan code.
[[noreturn]] void waitForAnyKeyAndExit(console::Console& con) {
  console::write(con, finalPromptText);
  console::discardTypedAheadKeys(con);
  console::readKey(con);
  console::discardTypedAheadKeys(con);
  console::lineEnd(con);
  throw console::ProgramExit{0};
}

// The count of ended polylines on the progress line, and the ESC that stops the conversion.
class ProgressLine final : public ConversionProgress {
 public:
  explicit ProgressLine(console::Console& console) : con(console) {}
  // At the end of the input the console answers every read with Escape; that is nobody's key.
  bool keyWaits() { return console::keyPressed(con) && !console::inputEnded(con); }
  // The carriage return puts the cursor back on column 1, so the next count overwrites the six
  // columns of this one and the text behind it stays. readKey is reached only when a key waits, so
  // the conversion does not stop for input. A key other than Escape is consumed and has no effect.
  bool polylinesEnded(std::int32_t polylineCount) override {
    console::writeInt(con, polylineCount, 6);
    console::carriageReturn(con);
    return keyWaits() && console::readKey(con) == console::keyEscape;
  }
  // Only looks whether a key waits, whichever it is, and leaves it unread for polylinesEnded to
  // judge.
  bool mayAskToStop() override { return keyWaits(); }

 private:
  console::Console& con;
};

// The input is set after the reader is replaced, since the fresh reader would wipe it. The last
// argument is null when runKurvolt made no parallel conversion, as for a pipe.
void convertClassic(ConverterRun& run, PlotInput input, ProgressLine& progress) {
  run.reader = HpglReader{};
  run.reader.input = input;
  run.plot = PlotState{};
  convertWholePlot(run.reader, run.output, run.plot, &progress, run.parallel.get());
}

// Fills the extents into the written file's header; gives the file's size, or -1.
long long patchDxfHeader(const ConverterRun& run, const Hpgl2Plotter* plotter) {
  // A null plotter stands for the classic reading. Both functions take the file by name, and
  // runKurvolt calls this only after its own descriptor is closed.
  return plotter ? patchPenHeader(run.dxfFileName, plotter->drawing) : patchHeader(run.dxfFileName, run.plot);
}

// The HP-GL/2 reading; its counters and extents then stand in the run's PlotState as the classic
// writer's would, for the statistics.
std::unique_ptr<Hpgl2Plotter> convertWithHpgl2(ConverterRun& run, PlotInput input, ProgressLine& progress) {
  auto plotter = std::make_unique<Hpgl2Plotter>();
  plotter->input = input;
  resetHpgl2Plotter(*plotter);
  convertHpgl2(*plotter, run.output, &progress);
  run.plot = plotter->drawing.totals;
  // The caller still needs the plotter: its input holds readFailed, and its drawing holds the arc
  // and text counts and the data for the header.
  return plotter;
}

void showWhatHappens(ConverterRun& run) {
  console::Console& con = run.con;
  console::lineEnd(con);
  writeName(con, run.plotFileName);
  console::write(con, " --> ");
  writeName(con, run.dxfFileName);
  console::lineEnd(con);
  console::lineEnd(con);
  if (run.hpgl2) {
    console::writeLine(con, penLayersText);
  } else {
    console::write(con, "Zeichnungslayer ist ");
    console::writeLine(con, layerName);
  }
  console::lineEnd(con);
  // The 0 has the same width of 6 as the counts of ProgressLine, so the first count lands exactly
  // on it.
  console::writeInt(con, 0, 6);
  console::write(con, progressText);
  console::carriageReturn(con);
}

}  // namespace

// Finds open descriptors when an exception cuts the run short, for instance when the DXF file
// cannot be created after the plot file was opened. closeFile leaves -1 behind on the normal path.
OpenFiles::~OpenFiles() {
  if (plotFd >= 0) ::close(plotFd);
  if (dxfFd >= 0) ::close(dxfFd);
}

void runKurvolt(ConverterRun& run) {
  console::Console& con = run.con;
  KurvoltOptions options = readOptions(console::commandArguments(con));
  // Help, version and an unknown option are answered before showStartScreen clears the screen.
  if (options.request != OptionRequest::convert) throw console::ProgramExit{answerOptionRequest(con, options)};
  run.hpgl2 = options.hpgl2;
  run.fileArguments = options.fileArguments;
  showStartScreen(con);
  takeFileNames(run);
  showWhatHappens(run);

  OpenFiles& files = run.files;
  // The plot file is opened first, so a missing plot leaves no empty DXF file behind, and
  // createDxfFile needs its descriptor for the comparison.
  files.plotFd = openPlotFile(run.plotFileName);
  if (files.plotFd < 0) failWith(con, inputErrorText);
  files.dxfFd = createDxfFile(run.dxfFileName, files.plotFd);
  if (files.dxfFd < 0) failWith(con, outputErrorText);

  bool regularFile = isRegularFile(files.plotFd);
  PlotInput plotInput;
  // There are three ways to move the data. A regular file in the classic reading goes through the
  // parallel conversion, which is handed both plotInput and run.output. With --hpgl2 a regular
  // file is read ahead and written in the background. Anything else is read through a plain
  // buffer, with the same background writer.
  if (regularFile && !run.hpgl2) {
    run.parallel = std::make_unique<ParallelConversion>();
    prepareParallelConversion(*run.parallel);
    startParallelConversion(*run.parallel, files.plotFd, files.dxfFd, aheadConverterCount(), plotInput, run.output);
  } else {
    run.writer = std::make_unique<RingedFile>();
    prepareBackgroundWriter(*run.writer);
    run.output = backgroundOutput(files.dxfFd, *run.writer);
    if (regularFile) {
      run.readAhead = std::make_unique<RingedFile>();
      prepareReadAhead(*run.readAhead);
      plotInput = readAheadInput(files.plotFd, *run.readAhead);
    } else {
      // The buffer belongs to the run because fileInput gets only a bare pointer to it.
      run.inputBuffer = std::make_unique<unsigned char[]>(ioBufferSize);
      plotInput = fileInput(files.plotFd, run.inputBuffer.get());
    }
  }
  ProgressLine progress(con);
  std::unique_ptr<Hpgl2Plotter> plotter;
  if (run.hpgl2)
    plotter = convertWithHpgl2(run, plotInput, progress);
  else
    convertClassic(run, plotInput, progress);
  // The conversion worked on its own copy of plotInput, so a read error shows in that copy and not
  // in the local variable.
  PlotInput& input = plotter ? plotter->input : run.reader.input;
  // writeFailed is only ever set here, not cleared, so an earlier failure survives a clean finish.
  // Both ends are finished before their descriptors are closed, because the threads work on those
  // descriptors.
  if (run.parallel) {
    if (!finishParallelConversion(*run.parallel, run.output)) run.output.writeFailed = true;
  } else {
    finishOutput(run.output);
  }
  finishInput(input);
  closeFile(files.plotFd);
  // Some write errors are reported only by close, so its result counts as a failed write. The plot
  // file was only read, and its close has nothing to lose.
  if (!closeFile(files.dxfFd)) run.output.writeFailed = true;
  if (run.output.writeFailed) failWith(con, writeErrorText);

  // A read error ends the conversion like the end of the file; the DXF file is made complete first.
  if (input.readFailed) {
    if (patchDxfHeader(run, plotter.get()) < 0) failWith(con, writeErrorText);
    failWith(con, readErrorText);
  }

  console::clrEol(con);  // the cursor stands at column 1 of the progress line
  showTotals(con, run.plot);
  if (plotter) showPenTotals(con, plotter->drawing);
  long long dxfSize = patchDxfHeader(run, plotter.get());
  // The totals have already ended their lines, so endWith suffices where the earlier errors use
  // failWith.
  if (dxfSize < 0) endWith(con, writeErrorText);
  showSizeAndExtents(run, dxfSize);
  waitForAnyKeyAndExit(con);
}

// Nothing is returned despite the int, since runKurvolt leaves by exception. The run lives in this
// frame, so unwinding destroys it and closes files still open.
int kurvoltRun(console::Console& con) {
  ConverterRun run(con);
  runKurvolt(run);
}

}  // namespace converter
