#include "converter_run.h"

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "console/console.h"
#include "support/number_format.h"
#include "converter/core/conversion.h"
#include "converter/core/dxf_number.h"
#include "converter/core/dxf_pen_writer.h"
#include "converter/core/hpgl2_conversion.h"
#include "kurvolt_options.h"
#include "converter/chooser/file_chooser.h"
#include "file_names.h"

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

void writeName(const std::string& fileName) { console::write(shownName(fileName)); }

// An error after a line end, so the line the cursor stands on stays visible above it.
[[noreturn]] void failWith(std::string_view message) {
  console::lineEnd();
  console::writeLine(message);
  console::exitProgram(1);
}

void showStartScreen() {
  console::textAttr(console::startAttribute());
  console::clrScr();
  console::lineEnd();
  console::write("KURVOLT Version ");
  console::write(versionText);
  console::write(support::rightAligned(creditText.data(), creditText.size(), 59));
  console::lineEnd();
  console::lineEnd();
  console::writeLine(descriptionText);
  console::lineEnd();
  console::writeLine(usageText);
  console::lineEnd();
}

void askPlotFileName(ConverterRun& run) {
  console::write(inputPromptText);
  std::string answer = console::readLine(nameAnswerLength);
  if (answer.empty()) answer = defaultPattern;
  bool chosen = hasWildcard(answer);
  run.plotFileName = chosen ? chooseFile(systemName(answer)) : systemName(answer);
  if (run.plotFileName.empty()) {
    console::lineEnd();
    console::writeLine(nothingChosenText);
    console::exitProgram(1);
  }
  if (chosen) return;  // a chosen name is a real file's name as it stands
  if (run.plotFileName.find('.') == std::string::npos) run.plotFileName += defaultInputExtension;
  run.plotFileName = findCaseBlind(run.plotFileName);
}

void askDxfFileName(ConverterRun& run) {
  NameParts parts = splitFileName(run.plotFileName);
  std::string offered = parts.directory + parts.name;
  console::write("Name der DXF-Datei (");
  writeName(offered);
  console::write(defaultOutputExtension);
  console::write("): ");
  std::string answer = console::readLine(nameAnswerLength);
  run.dxfFileName = answer.empty() ? offered + std::string(defaultOutputExtension) : systemName(answer);
}

// Each argument is one name as the shell passed it, blanks and all; an empty one is no name.
void takeFileNames(ConverterRun& run) {
  const std::vector<std::string>& names = run.fileArguments;
  const std::string noName;
  const std::string& plotArgument = names.size() > 0 ? names[0] : noName;
  const std::string& dxfArgument = names.size() > 1 ? names[1] : noName;
  if (plotArgument.empty())
    askPlotFileName(run);
  else
    run.plotFileName = plotArgument;
  // A plot read from standard input would otherwise answer the questions and feed the ESC check.
  console::keepKeyboardOffDataFile(run.plotFileName);
  if (dxfArgument.empty())
    askDxfFileName(run);
  else
    run.dxfFileName = dxfArgument;
}

int openPlotFile(const std::string& fileName) {
  if (isTooLong(fileName)) return -1;
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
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
  struct stat plotStatus {}, dxfStatus {};
  if (::fstat(plotFd, &plotStatus) == 0 && ::stat(fileName.c_str(), &dxfStatus) == 0 &&
      plotStatus.st_dev == dxfStatus.st_dev && plotStatus.st_ino == dxfStatus.st_ino)
    return -1;
  return ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

void writeExtent(double value) {
  char text[maxNumberLength];
  std::size_t length = formatMillis(text, value);
  console::write(support::rightAligned(text, length, 7));
}

void showTotals(const PlotState& plot) {
  console::writeInt(plot.polylineCount);
  console::writeLine(polylineTotalText);
  if (plot.circleCount > 0) {
    console::writeInt(plot.circleCount);
    console::writeLine(circleTotalText);
  }
}

void showSizeAndExtents(ConverterRun& run, long long dxfSize) {
  NameParts parts = splitFileName(run.dxfFileName);
  console::write(" ");
  writeName(parts.name + parts.extension);
  console::write(" hat ");
  console::writeInt(dxfSize);
  console::writeLine(" Byte.");
  console::lineEnd();
  console::write("Zeichnungsgrenzen: min X = ");
  writeExtent(run.plot.minX);
  console::write("  max X = ");
  writeExtent(run.plot.maxX);
  console::lineEnd();
  console::write("                   min Y = ");
  writeExtent(run.plot.minY);
  console::write("  max Y = ");
  writeExtent(run.plot.maxY);
  console::lineEnd();
  console::lineEnd();
}

// Key codes already typed are dropped; the codes a person has yet to type are not waited for once
// the input has ended.
void discardWaitingKeys() {
  while (console::keyPressed() && !console::inputEnded()) console::readKey();
}

[[noreturn]] void waitForAnyKeyAndExit() {
  console::write(finalPromptText);
  discardWaitingKeys();
  console::readKey();
  discardWaitingKeys();
  console::lineEnd();
  console::exitProgram(0);
}

void showPenTotals(const PenDrawing& drawing) {
  if (drawing.arcCount > 0) {
    console::writeInt(drawing.arcCount);
    console::writeLine(arcTotalText);
  }
  if (drawing.textCount > 0) {
    console::writeInt(drawing.textCount);
    console::writeLine(textTotalText);
  }
}

void convertClassic(ConverterRun& run, PlotInput input) {
  run.reader = HpglReader{};
  run.reader.input = input;
  writeHeader(run.output);
  run.plot = PlotState{};
  run.plot.showProgress = showProgress;
  runConversion(run.reader, run.output, run.plot, run.abortRequested);
  closePolyline(run.output, run.plot);
  writeTrailer(run.output);
}

// Fills the extents into the written file's header; gives the file's size, or -1.
long long patchDxfHeader(const ConverterRun& run, const Hpgl2Plotter* plotter) {
  return plotter ? patchPenHeader(run.dxfFileName, plotter->drawing) : patchHeader(run.dxfFileName, run.plot);
}

// The HP-GL/2 reading; its counters and extents then stand in the run's PlotState as the classic
// writer's would, for the statistics.
std::unique_ptr<Hpgl2Plotter> convertWithHpgl2(ConverterRun& run, PlotInput input) {
  auto plotter = std::make_unique<Hpgl2Plotter>();
  plotter->input = input;
  resetHpgl2Plotter(*plotter);
  plotter->drawing.totals.showProgress = showProgress;
  convertHpgl2(*plotter, run.output, run.abortRequested);
  run.plot = plotter->drawing.totals;
  return plotter;
}

}  // namespace

ConverterRun& converterRun() {
  static ConverterRun run;
  return run;
}

void showProgress(const PlotState& plot) {
  console::writeInt(plot.polylineCount, 6);
  console::carriageReturn();
  // At the end of the input the console answers every read with Escape; that is nobody's key.
  if (console::keyPressed() && !console::inputEnded() && console::readKey() == console::keyEscape)
    converterRun().abortRequested = true;
}

void runKurvolt() {
  ConverterRun& run = converterRun();
  KurvoltOptions options = readOptions(console::commandArguments());
  if (options.request != OptionRequest::convert) answerOptionRequest(options);
  run.hpgl2 = options.hpgl2;
  run.fileArguments = options.fileArguments;
  showStartScreen();
  takeFileNames(run);

  console::lineEnd();
  writeName(run.plotFileName);
  console::write(" --> ");
  writeName(run.dxfFileName);
  console::lineEnd();
  console::lineEnd();
  if (run.hpgl2) {
    console::writeLine(penLayersText);
  } else {
    console::write("Zeichnungslayer ist ");
    console::writeLine(layerName);
  }
  console::lineEnd();
  console::writeInt(0, 6);
  console::write(progressText);
  console::carriageReturn();

  run.inputBuffer = new unsigned char[ioBufferSize];
  run.readAhead = new RingedFile;
  prepareReadAhead(*run.readAhead);
  run.writer = new RingedFile;
  prepareBackgroundWriter(*run.writer);
  int plotFd = openPlotFile(run.plotFileName);
  if (plotFd < 0) failWith(inputErrorText);
  int dxfFd = createDxfFile(run.dxfFileName, plotFd);
  if (dxfFd < 0) failWith(outputErrorText);

  run.output = backgroundOutput(dxfFd, *run.writer);
  run.abortRequested = false;
  PlotInput plotInput =
      isRegularFile(plotFd) ? readAheadInput(plotFd, *run.readAhead) : fileInput(plotFd, run.inputBuffer);
  std::unique_ptr<Hpgl2Plotter> plotter;
  if (run.hpgl2)
    plotter = convertWithHpgl2(run, plotInput);
  else
    convertClassic(run, plotInput);
  finishOutput(run.output);
  PlotInput& input = plotter ? plotter->input : run.reader.input;
  finishInput(input);
  ::close(plotFd);
  if (::close(dxfFd) != 0) run.output.writeFailed = true;
  if (run.output.writeFailed) failWith(writeErrorText);

  // A read error ends the conversion like the end of the file; the DXF file is made complete first.
  if (input.readFailed) {
    if (patchDxfHeader(run, plotter.get()) < 0) failWith(writeErrorText);
    failWith(readErrorText);
  }

  console::clrEol();  // the cursor stands at column 1 of the progress line
  showTotals(run.plot);
  if (plotter) showPenTotals(plotter->drawing);
  long long dxfSize = patchDxfHeader(run, plotter.get());
  if (dxfSize < 0) {
    console::writeLine(writeErrorText);
    console::exitProgram(1);
  }
  showSizeAndExtents(run, dxfSize);
  waitForAnyKeyAndExit();
}

int kurvoltMain(int argc, char** argv) {
  console::start(argc, argv, console::Presentation::lineOriented);
  runKurvolt();
}

}  // namespace converter
