// KURVOLT as a user runs it, in a real pseudo-terminal: the three ways of naming the files, the
// refusals with their messages and exit codes, and ESC during a conversion.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/converter/test_files.h"
#include "tests/pty/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using ptytest::Key;
using ptytest::PtyTerminal;

// Upper bound for each wait on the program. Checks made once the final prompt is up pass 0
// instead, because the statistics have to be on the screen by then.
constexpr int wait_ms = 10000;
const std::string finalPrompt = "Weiter mit beliebigem Tastendruck";
// Gives one polyline through (0,0), (400,0) and (400,400), then one circle of radius 40 around the
// last point. Tests use it wherever the counts "1 Polylinien" and "1 Kreise" or a CIRCLE in the
// DXF file matter.
const std::string stroke = "IN;SP1;PU0,0;PD400,0,400,400;PU;CI40;\r\n";

using converter_tests::readFile;

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The words searched for here cannot overlap themselves.
std::size_t occurrences(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

// Gives each test its own empty directory, in which the program also runs. Tests can therefore
// pass bare names such as "a.plt" and expect just those names in the messages.
class KurvoltEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the pattern has to be a modifiable string and holds
    // the real directory name afterwards.
    std::string pattern = (fs::temp_directory_path() / "kurvolt_e2e_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Resolves symbolic links in the temporary path, so dir is the directory's real absolute path.
    dir = fs::canonical(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A failed ASSERT in here leaves only this helper, not the test that called it. The test then
  // stops at its own next ASSERT, usually the first wait for a text.
  void start(PtyTerminal& term, std::vector<std::string> args) {
    ASSERT_TRUE(term.start({.program = KURVOLT_PATH, .args = std::move(args), .workingDirectory = dir.string()}))
        << term.startError();
  }

  // The statistics are shown; any key ends the program with exit code 0 and the terminal as it was.
  void finishWithAKey(PtyTerminal& term) {
    ASSERT_TRUE(term.waitForText(finalPrompt, wait_ms)) << term.screenDump();
    // The prompt can be visible a moment before the program waits for a key. Sending only once it
    // sleeps makes sure the key meets the final wait.
    ASSERT_TRUE(term.waitUntilAsleep(wait_ms));
    term.send("x");
    EXPECT_EQ(term.waitExit(wait_ms), 0) << term.screenDump();
    EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
  }

  fs::path dir;
};

TEST_F(KurvoltEndToEnd, BothNamesOnTheCommandLine) {
  // The unnamed stream is destroyed at the end of this statement, which closes the file before the
  // program starts. Binary mode writes the bytes as they stand.
  std::ofstream(dir / "a.plt", std::ios::binary) << stroke;
  PtyTerminal term;
  start(term, {"a.plt", "b.dxf"});
  ASSERT_TRUE(term.waitForText(finalPrompt, wait_ms)) << term.screenDump();
  EXPECT_TRUE(term.waitForText("a.plt --> b.dxf", 0)) << term.screenDump();
  EXPECT_TRUE(term.waitForText("1 Polylinien geschrieben.", 0)) << term.screenDump();
  EXPECT_TRUE(term.waitForText("1 Kreise geschrieben.", 0)) << term.screenDump();
  // Read only after the final prompt, when the file must be complete; the size shown on the screen
  // is compared with the bytes really on disk.
  std::string dxf = readFile(dir / "b.dxf");
  EXPECT_TRUE(term.waitForText(" b.dxf hat " + std::to_string(dxf.size()) + " Byte.", 0)) << term.screenDump();
  // 400 plotter units at 40 to the millimetre are 10.000. The circle around (400,400) would reach
  // 440 units, or 11.000, so the expected limit does not take in its radius.
  EXPECT_TRUE(term.waitForText("Zeichnungsgrenzen: min X =   0.000  max X =  10.000", 0)) << term.screenDump();
  finishWithAKey(term);
}

TEST_F(KurvoltEndToEnd, PlotNameOnTheCommandLineDxfNameAtThePrompt) {
  std::ofstream(dir / "PLAN.PLT", std::ios::binary) << stroke;
  PtyTerminal term;
  start(term, {"PLAN.PLT"});
  // The name in parentheses is the default, made from the plot name with its extension replaced by
  // .DXF.
  ASSERT_TRUE(term.waitForText("Name der DXF-Datei (PLAN.DXF): ", wait_ms)) << term.screenDump();
  term.send("OUT.DXF");
  term.pressKey(Key::Enter);
  ASSERT_TRUE(term.waitForText("PLAN.PLT --> OUT.DXF", wait_ms)) << term.screenDump();
  finishWithAKey(term);
  // The typed name replaces the default altogether, so no PLAN.DXF may appear beside OUT.DXF.
  EXPECT_TRUE(fs::exists(dir / "OUT.DXF"));
  EXPECT_FALSE(fs::exists(dir / "PLAN.DXF"));
}

TEST_F(KurvoltEndToEnd, BothNamesAtThePromptsTypedNameFoundInAnyCase) {
  std::ofstream(dir / "plan.plt", std::ios::binary) << stroke;
  PtyTerminal term;
  start(term, {});
  ASSERT_TRUE(term.waitForText("Name der HPGL-Datei (*.PLT): ", wait_ms)) << term.screenDump();
  // Typed without extension and in capitals, while the file on disk is plan.plt. The following
  // prompt offers plan.DXF, which shows that the default comes from the name found, not from the
  // one typed.
  term.send("PLAN");
  term.pressKey(Key::Enter);
  ASSERT_TRUE(term.waitForText("Name der DXF-Datei (plan.DXF): ", wait_ms)) << term.screenDump();
  term.pressKey(Key::Enter);
  ASSERT_TRUE(term.waitForText("plan.plt --> plan.DXF", wait_ms)) << term.screenDump();
  finishWithAKey(term);
  EXPECT_TRUE(fs::exists(dir / "plan.DXF"));
}

TEST_F(KurvoltEndToEnd, RefusedFilesEndWithTheirMessageAndExitCodeOne) {
  std::ofstream(dir / "a.plt", std::ios::binary) << stroke;
  // In order: a plot file that does not exist, an output that is the plot itself, an output in a
  // directory that does not exist, and /dev/full, which can be opened but refuses every write for
  // lack of space. That last one reaches the failure while writing instead of the one while
  // creating.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"PLAN", "x.dxf"}, "Fehler beim Öffnen der Plotdatei!"},
      {{"a.plt", "a.plt"}, "Fehler beim Anlegen der DXF-Datei!"},
      {{"a.plt", "./missing/x.dxf"}, "Fehler beim Anlegen der DXF-Datei!"},
      {{"a.plt", "/dev/full"}, "Fehler beim Schreiben der DXF-Datei!"},
  };
  for (const Case& c : cases) {
    PtyTerminal term;
    start(term, c.args);
    ASSERT_TRUE(term.waitForText(c.message, wait_ms)) << c.args[0] << " " << c.args[1] << "\n" << term.screenDump();
    // No key is sent, so a refused run has to end by itself, without the final prompt's wait.
    EXPECT_EQ(term.waitExit(wait_ms), 1) << c.message;
    EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
  }
  // Naming the plot as its own output must be refused before anything is truncated, so the plot
  // keeps its bytes. Likewise x.dxf must not be left behind when the plot could not be opened.
  EXPECT_EQ(readFile(dir / "a.plt"), stroke);
  EXPECT_FALSE(fs::exists(dir / "x.dxf"));
}

// Each argument is one file name, blanks and all: "my plan.plt" is never taken for "my" and
// "plan.plt" (which would be overwritten); an empty argument is no name.
TEST_F(KurvoltEndToEnd, AnArgumentWithBlanksIsOneName) {
  // Has a line but no circle, unlike stroke. A CIRCLE in the DXF file thus proves that "my
  // plan.plt" was converted and not one of the two decoys.
  const std::string other = "PU0,0;PD40,40;\r\n";
  std::ofstream(dir / "my", std::ios::binary) << other;
  std::ofstream(dir / "plan.plt", std::ios::binary) << other;
  std::ofstream(dir / "my plan.plt", std::ios::binary) << stroke;
  {
    PtyTerminal term;
    start(term, {"my plan.plt"});
    ASSERT_TRUE(term.waitForText("Name der DXF-Datei (my plan.DXF): ", wait_ms)) << term.screenDump();
    term.pressKey(Key::Enter);
    ASSERT_TRUE(term.waitForText("my plan.plt --> my plan.DXF", wait_ms)) << term.screenDump();
    finishWithAKey(term);
  }
  EXPECT_NE(readFile(dir / "my plan.DXF").find("CIRCLE"), std::string::npos);
  EXPECT_EQ(readFile(dir / "plan.plt"), other);
  EXPECT_EQ(readFile(dir / "my"), other);

  PtyTerminal term;
  // The empty first argument still keeps its place: the plot name is asked for, while the second
  // argument stays the DXF name and no prompt for it follows.
  start(term, {"", "the plan.dxf"});
  ASSERT_TRUE(term.waitForText("Name der HPGL-Datei (*.PLT): ", wait_ms)) << term.screenDump();
  term.send("my plan.plt");
  term.pressKey(Key::Enter);
  ASSERT_TRUE(term.waitForText("my plan.plt --> the plan.dxf", wait_ms)) << term.screenDump();
  finishWithAKey(term);
}

// Standard input closed, or carrying the plot itself: the run neither hangs nor takes plot bytes for
// keys (an ESC ESC in the plot would be the ESC key), the final key wait ends at once, and the DXF
// file equals the one made from the named file.
TEST_F(KurvoltEndToEnd, StandardInputClosedOrCarryingThePlot) {
  std::string plot = "IN;SP1;";
  for (int i = 0; i < 3000; ++i) {
    // Each round draws one polyline straight up at its own x, so 3000 rounds give 3000 SEQEND. The
    // plot comes to 89,679 bytes, more than the 64 KiB a Linux pipe holds by default, so cat
    // cannot hand it over in one go.
    const std::string x = std::to_string(i);
    plot += "PU" + x + ",0;PD" + x + ",400," + x + ",800;\r\n";
    if (i == 1500) plot += "\x1b\x1b";
  }
  std::ofstream(dir / "plan.plt", std::ios::binary) << plot;
  {
    PtyTerminal term;
    start(term, {"plan.plt", "named.dxf"});
    finishWithAKey(term);
  }
  const std::string named = readFile(dir / "named.dxf");
  ASSERT_EQ(occurrences(named, "SEQEND"), 3000u);

  // exec puts the converter in the place of the shell, so the exit code seen below is its own. In
  // the pipe case the shell reports the status of the last command, which is again the converter.
  const std::string kurvolt = KURVOLT_PATH;
  struct Case {
    std::string command;
    bool screenShown;
  } cases[] = {
      {"exec " + kurvolt + " plan.plt out.dxf <&-", true},
      {"exec " + kurvolt + " plan.plt out.dxf <&- >&- 2>&-", false},
      {"cat plan.plt | exec " + kurvolt + " /dev/stdin out.dxf", true},
      {"exec " + kurvolt + " /dev/stdin out.dxf < plan.plt", true},
  };
  for (const Case& c : cases) {
    // Otherwise the result of the case before could pass for this one's.
    fs::remove(dir / "out.dxf");
    PtyTerminal term;
    ASSERT_TRUE(term.start({.program = "/bin/sh", .args = {"-c", c.command}, .workingDirectory = dir.string()}));
    EXPECT_EQ(term.waitExit(wait_ms), 0) << c.command << "\n" << term.screenDump();
    const std::string dxf = readFile(dir / "out.dxf");
    // Compared inside EXPECT_TRUE so that a mismatch prints a polyline count and not two whole DXF
    // files.
    EXPECT_TRUE(dxf == named) << c.command << ": " << occurrences(dxf, "SEQEND") << " polylines";
    if (c.screenShown) {
      EXPECT_TRUE(term.waitForText("3000 Polylinien geschrieben.", 0)) << c.command << "\n" << term.screenDump();
    }
    EXPECT_TRUE(term.restoreReport().ok()) << c.command << "\n" << term.restoreReport().problems();
  }
}

// The plot comes through a named pipe in parts, so ESC is pressed while the conversion is surely
// still running: it is seen at a polyline's end, the loop stops there, and the DXF file is complete.
TEST_F(KurvoltEndToEnd, EscapeDuringTheConversion) {
  // If the converter closes the pipe early, a write would otherwise kill this test process.
  // Ignored, the signal turns into an EPIPE error, on which writeAll returns. The setting stays in
  // force for the rest of the process.
  std::signal(SIGPIPE, SIG_IGN);
  ASSERT_EQ(::mkfifo((dir / "slow.plt").c_str(), 0600), 0);
  PtyTerminal term;
  start(term, {"slow.plt", "slow.dxf"});
  int plot = -1;
  ASSERT_TRUE(term.waitUntil(
      [&] {
        // A non-blocking open for writing fails on a named pipe until some process has it open for
        // reading, so waitUntil repeats it. A blocking open would stop this process from serving
        // the terminal meanwhile.
        plot = ::open((dir / "slow.plt").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // once the reader is there
        return plot >= 0;
      },
      wait_ms))
      << term.screenDump();
  std::string fiftyPolylines;
  for (int i = 0; i < 50; ++i) fiftyPolylines += "PU0,0;PD" + std::to_string(40 * i) + ",40;\r\n";
  // EAGAIN means the pipe is full. Pumping the terminal then takes up the converter's screen
  // output, so that it can go on reading and make room; merely waiting could leave both sides
  // stuck. Any other error ends the writing.
  auto writeAll = [&](const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(plot, bytes.data() + done, bytes.size() - done);
      if (n > 0)
        done += static_cast<std::size_t>(n);
      else if (n < 0 && errno == EAGAIN)
        term.pump(10);
      else
        return;
    }
  };
  writeAll(fiftyPolylines);
  term.pump(300);
  term.pressKey(Key::Escape);
  term.pump(300);
  writeAll(fiftyPolylines);  // the converter reads ESC here, and waits to be sure no sequence follows
  term.pump(300);
  // Four more blocks bring the total to 6 x 50 = 300 polylines. A run that overlooked ESC would
  // convert them all.
  for (int part = 0; part < 4; ++part) writeAll(fiftyPolylines);
  ::close(plot);

  ASSERT_TRUE(term.waitForText(finalPrompt, wait_ms)) << term.screenDump();
  std::string dxf = readFile(dir / "slow.dxf");
  std::size_t polylines = occurrences(dxf, "POLYLINE");
  // The first two blocks, 2 x 50 polylines, are expected in the file; 300 would mean that nothing
  // was cut short.
  EXPECT_GE(polylines, 100u);
  EXPECT_LT(polylines, 300u) << "ESC ended the conversion early";
  EXPECT_TRUE(dxf.ends_with("0\r\nENDSEC\r\n0\r\nEOF\r\n"));
  EXPECT_EQ(occurrences(dxf, "SEQEND"), polylines);
  EXPECT_TRUE(term.waitForText(std::to_string(polylines) + " Polylinien geschrieben.", 0)) << term.screenDump();
  EXPECT_TRUE(term.waitForText(" slow.dxf hat " + std::to_string(dxf.size()) + " Byte.", 0)) << term.screenDump();
  finishWithAKey(term);
}

TEST_F(KurvoltEndToEnd, Hpgl2ReadingWithItsLayersArcsAndTexts) {
  // The relative PD400,0 starts at the origin and gives one line. The arc then runs from (400,0)
  // through 90 degrees around (0,0), and the label ends at the byte 0x03. SP2 puts everything on
  // layer PEN2.
  std::ofstream(dir / "a.plt", std::ios::binary)
      << "IN;SP2;PU0,0;PR;PD400,0;PA;PU400,0;PD;AA0,0,90;PU;SI0.2,0.4;LBHallo\x03";
  PtyTerminal term;
  start(term, {"--hpgl2", "a.plt", "b.dxf"});
  ASSERT_TRUE(term.waitForText(finalPrompt, wait_ms)) << term.screenDump();
  EXPECT_TRUE(term.waitForText("Zeichnungslayer sind PEN0 bis PEN255, einer je Stift", 0)) << term.screenDump();
  EXPECT_TRUE(term.waitForText("1 Polylinien geschrieben.", 0)) << term.screenDump();
  EXPECT_TRUE(term.waitForText("1 Bögen geschrieben.", 0)) << term.screenDump();
  EXPECT_TRUE(term.waitForText("1 Texte geschrieben.", 0)) << term.screenDump();
  std::string dxf = readFile(dir / "b.dxf");
  EXPECT_TRUE(term.waitForText(" b.dxf hat " + std::to_string(dxf.size()) + " Byte.", 0)) << term.screenDump();
  // In DXF, group 2 carries the name of a layer table entry and group 8 the layer of an entity.
  // The two searches therefore check that PEN2 is declared and that the text uses it.
  EXPECT_NE(dxf.find("0\r\nLAYER\r\n2\r\nPEN2\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("0\r\nTEXT\r\n8\r\nPEN2\r\n"), std::string::npos);
  finishWithAKey(term);
}

struct OptionCase {
  std::vector<std::string> args;
  std::string shown;
  int exitCode;
};

TEST_F(KurvoltEndToEnd, HelpVersionAndUnknownOptionsAnswerAndEnd) {
  // Options are answered before any file work: "-h" wins although a plot name follows, and
  // "--fast" is refused although a valid option stands before it. None of these runs waits for a
  // key.
  const OptionCase cases[] = {
      {{"--help"}, "Aufruf: kurvolt [Optionen] [Plotdatei [DXF-Datei]]", 0},
      {{"-h", "a.plt"}, "--hpgl2     liest die Plotdatei als HP-GL/2", 0},
      {{"--version"}, "KURVOLT Version 1.20", 0},
      {{"--hpgl2", "--fast", "a.plt"}, "kurvolt: unbekannte Option --fast", 1},
  };
  for (const OptionCase& c : cases) {
    PtyTerminal term;
    start(term, c.args);
    EXPECT_TRUE(term.waitForText(c.shown, wait_ms)) << term.screenDump();
    EXPECT_EQ(term.waitExit(wait_ms), c.exitCode) << term.screenDump();
    EXPECT_FALSE(fs::exists(dir / "a.dxf"));
  }
}

}  // namespace
