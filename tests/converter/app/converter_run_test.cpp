// The whole converter program under the headless console: screens, prompts, messages, exit codes
// and the files left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/testing/headless.h"
#include "converter/app/converter_run.h"
#include "converter/core/conversion.h"
#include "tests/converter/test_files.h"

namespace converter {
namespace {

namespace fs = std::filesystem;
using console::headless::Result;
using console::headless::Script;
using namespace console::literals;

using converter_tests::readFile;

// The temporary stream closes at the end of the statement, so the file is complete before the
// program runs on it.
void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Screen rows with trailing blanks removed, from the first row to the last non-empty one.
std::vector<std::string> screenRows(const console::headless::Snapshot& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= screen.rows; ++row) {
    std::string text = console::headless::rowText(screen, row);
    // In a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The text is compared in code page 437, so letters such as ö need the _cp literal or their byte
// value. It looks at the last screen of the run.
bool screenHas(const Result& result, std::string_view cp437) { return console::headless::shows(result.last, cp437); }

// A test gets a folder of its own and runs the converter inside the test process, so the working
// directory is shared with it.
class ConverterRunTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "kurvolt_run_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // The words are the arguments without the program's name. With the empty default script no key
  // is pressed, and a run still gets past the closing "Weiter mit beliebigem Tastendruck" and
  // returns its exit code.
  Result run(const std::vector<std::string>& words, const Script& script = {}) {
    return console::headless::runProgram([](console::Console& c, int, char**) { return kurvoltRun(c); }, words, script);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(ConverterRunTest, BothNamesOnTheCommandLineConvertAtOnce) {
  // 40 plotter units make one drawing unit: X from 40 to 400 gives the limits 1.000 and 10.000, Y
  // from 80 to 400 gives 2.000 and 10.000. The circle spans 120 to 280 both ways, that is 3 to 7,
  // and so leaves the limits alone.
  std::string hpgl = "IN;SP1;PU40,80;PD400,80,400,400;PU;PA200,200;CI80;\r\n";
  writeFile(dir / "A.PLT", hpgl);
  Result result = run({path("A.PLT"), path("B.DXF")});
  EXPECT_EQ(result.exitCode, 0);
  std::vector<std::string> expected = {
      "",
      std::string("KURVOLT Version 1.20               ") +
          std::string("Freeware - Weitergabe ausdrücklich erwünscht"_cp),
      "",
      "KURVOLT konvertiert HPGL-Plotterdateien zu DXF-Zeichnungsaustauschdateien.",
      "",
      "Format: KURVOLT Dateiname.PLT Dateiname.DXF",
      "",
      "",
      path("A.PLT") + " --> " + path("B.DXF"),
      "",
      "Zeichnungslayer ist DXF",
      "",
      "1 Polylinien geschrieben.",
      "1 Kreise geschrieben.",
      " B.DXF hat 485 Byte.",
      "",
      "Zeichnungsgrenzen: min X =   1.000  max X =  10.000",
      "                   min Y =   2.000  max Y =  10.000",
      "",
      "Weiter mit beliebigem Tastendruck",
  };
  EXPECT_EQ(screenRows(result.last), expected);
  // The title line stays one short of 80 columns. The size is right only in code page bytes, where
  // ü takes one byte; in UTF-8 it would take two.
  EXPECT_EQ(expected[1].size(), 79u);
  // The conversion in memory is the reference, so this checks the path through the files and not
  // the DXF format itself.
  EXPECT_EQ(readFile(dir / "B.DXF"), convertInMemory(hpgl).dxf);
}

TEST_F(ConverterRunTest, EmptyPlotShowsStartValuesOfTheExtents) {
  // No point ever narrows the limits, so the minimum keeps its huge positive start value and the
  // maximum its huge negative one.
  writeFile(dir / "E.PLT", "");
  Result result = run({path("E.PLT"), path("E.DXF")});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(screenHas(result, "0 Polylinien geschrieben."));
  // A count of zero is shown for polylines, but the line for circles is left out.
  EXPECT_FALSE(screenHas(result, "Kreise"));
  EXPECT_TRUE(screenHas(result, " E.DXF hat 254 Byte."));
  // The extents line is longer than the screen is wide and runs on into the next row.
  EXPECT_TRUE(screenHas(result, "Zeichnungsgrenzen: min X = 100000000000000000000.000  max X = -10000000000"));
  // The full line would take 88 characters: 27 before the first number, 25 for it, 10 up to the
  // second and 26 for that. The expected text therefore stops early in the second number.
  EXPECT_TRUE(screenHas(result, "                   min Y = 100000000000000000000.000  max Y = -1"));
  EXPECT_EQ(readFile(dir / "E.DXF").size(), 254u);
}

TEST_F(ConverterRunTest, OneArgumentAsksOnlyForTheDxfName) {
  writeFile(dir / "PLAN.PLT", "PD40,40;");
  // Enter alone accepts the offered name, which is the plot's name with its extension replaced by
  // .DXF.
  Result result = run({path("PLAN.PLT")}, Script().waitFor("DXF-Datei").keys("\r"));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(screenHas(result, "Name der DXF-Datei (" + path("PLAN") + ".DXF): "));
  EXPECT_FALSE(screenHas(result, "HPGL-Datei"));
  EXPECT_TRUE(fs::exists(dir / "PLAN.DXF"));
}

TEST_F(ConverterRunTest, TypedNameGetsExtensionAndIsFoundInAnyCase) {
  writeFile(dir / "plan.plt", "PD40,40;");
  // The typed name has neither the extension nor the case of the file. The name found on disk
  // replaces it, so the offered DXF name is plan.DXF and not PLAN.DXF.
  Result result = run({}, Script().waitFor("HPGL-Datei").keys(path("PLAN") + "\r").waitFor("DXF-Datei").keys("\r"));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(screenHas(result, "Name der DXF-Datei (" + path("plan") + ".DXF): "));
  EXPECT_TRUE(screenHas(result, path("plan.plt") + " --> " + path("plan.DXF")));
  EXPECT_TRUE(fs::exists(dir / "plan.DXF"));
}

TEST_F(ConverterRunTest, TypedDxfNameIsTakenAsTyped) {
  writeFile(dir / "p.plt", "PD40,40;");
  // Unlike a typed plot name, a typed DXF name gets no extension: the file is called "out".
  Result result = run({path("p.plt")}, Script().waitFor("DXF-Datei").keys(path("out") + "\r"));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(fs::exists(dir / "out"));
}

TEST_F(ConverterRunTest, NothingChosenEndsWithoutFiles) {
  // No chooser opens in this run, so an empty answer and names with * or ? all count as no choice.
  for (const char* answer : {"\r", "*.PLT\r", "pl?n\r"}) {
    Result result = run({}, Script().waitFor("HPGL-Datei").keys(answer));
    EXPECT_EQ(result.exitCode, 1) << answer;
    std::vector<std::string> rows = screenRows(result.last);
    // The check two lines down indexes the row before the last, which needs at least two rows.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.back(), "Dann eben nicht. (grummel...)") << answer;
    EXPECT_EQ(rows[rows.size() - 2], "") << answer;
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

struct FailureCase {
  const char* name;
  std::string plot;  // file name relative to the test folder, or an absolute one
  std::string dxf;
  std::string_view message;
};

// Every refused file ends with the progress line, the message below it and exit code 1.
TEST_F(ConverterRunTest, RefusedFilesEndWithTheirMessage) {
  writeFile(dir / "PLAN.PLT", "PD40,40;");
  fs::create_directory(dir / "sub");
  // A hard link is the same file under an unrelated name, so comparing the paths as text would not
  // notice that the output would overwrite the plot.
  fs::create_hard_link(dir / "PLAN.PLT", dir / "other_name.plt");
  // One character more than the 255 that a file name may have on common Linux file systems.
  std::string longName(256, 'x');
  // Names from the command line get no extension, so PLAN is refused although PLAN.PLT exists.
  // /dev/full can be opened but fails on writing with a full disk, which separates the write error
  // from the errors on creating the file.
  const FailureCase cases[] = {
      {"no extension added", "PLAN", "X.DXF", "Fehler beim Öffnen der Plotdatei!"_cp},
      {"missing", "nothere.plt", "X.DXF", "Fehler beim Öffnen der Plotdatei!"_cp},
      {"folder as plot", "sub", "X.DXF", "Fehler beim Öffnen der Plotdatei!"_cp},
      {"plot name too long", longName, "X.DXF", "Fehler beim Öffnen der Plotdatei!"_cp},
      {"same file", "PLAN.PLT", "PLAN.PLT", "Fehler beim Anlegen der DXF-Datei!"_cp},
      {"same file by another name", "PLAN.PLT", "other_name.plt", "Fehler beim Anlegen der DXF-Datei!"_cp},
      {"same file through a folder step", "PLAN.PLT", "sub/../PLAN.PLT", "Fehler beim Anlegen der DXF-Datei!"_cp},
      {"folder as DXF", "PLAN.PLT", "sub", "Fehler beim Anlegen der DXF-Datei!"_cp},
      {"DXF in missing folder", "PLAN.PLT", "none/X.DXF", "Fehler beim Anlegen der DXF-Datei!"_cp},
      {"DXF name too long", "PLAN.PLT", longName + ".DXF", "Fehler beim Anlegen der DXF-Datei!"_cp},
      {"disk full", "PLAN.PLT", "/dev/full", "Fehler beim Schreiben der DXF-Datei!"_cp},
  };
  for (const FailureCase& c : cases) {
    // Absolute names such as /dev/full pass unchanged; the others are placed in the test folder.
    auto absolute = [&](const std::string& name) { return name.starts_with("/") ? name : path(name); };
    Result result = run({absolute(c.plot), absolute(c.dxf)});
    EXPECT_EQ(result.exitCode, 1) << c.name;
    std::vector<std::string> rows = screenRows(result.last);
    ASSERT_GE(rows.size(), 2u) << c.name;
    EXPECT_EQ(rows.back(), c.message) << c.name;
    // \x94 is ö in code page 437. The escape ends there because the g after it is no hexadecimal
    // digit.
    EXPECT_TRUE(rows[rows.size() - 2].ends_with(" Polylinien geschrieben. Abbruch mit <ESC> m\x94glich.")) << c.name;
  }
  // The cases that name the plot as its own output must leave it unchanged, so the refusal has to
  // come before the output is truncated.
  EXPECT_EQ(readFile(dir / "PLAN.PLT"), "PD40,40;");
  // A plot that cannot be opened must not leave an empty DXF behind.
  EXPECT_FALSE(fs::exists(dir / "X.DXF"));
}

TEST_F(ConverterRunTest, LongestAcceptedNameIsUsedWhole) {
  std::string name = std::string(251, 'n');  // with ".dxf" exactly 255 characters
  writeFile(dir / "p.plt", "PD40,40;");
  fs::path before = fs::current_path();
  // Bare names keep the folder's path out of the length. The working directory belongs to the
  // whole test process, so it is put back before TearDown deletes this folder.
  fs::current_path(dir);
  Result result = run({"p.plt", name + ".dxf"});
  fs::current_path(before);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(fs::exists(dir / (name + ".dxf")));
}

// A read error ends the conversion; the DXF written so far is complete, and the run says so.
TEST_F(ConverterRunTest, ReadErrorIsReportedAfterCompletingTheDxf) {
  // Opening this file succeeds, so the error comes from the first read and takes another path than
  // a missing plot.
  Result result = run({"/proc/self/mem", path("R.DXF")});  // reading at offset 0 fails
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(screenRows(result.last).back(), "Fehler beim Lesen der Plotdatei!");
  // Not a byte was read, so the finished file equals the conversion of an empty plot.
  EXPECT_EQ(readFile(dir / "R.DXF"), convertInMemory("").dxf);
}

// A plot of many blocks is read and written by threads of their own, through rings of a few
// blocks: the file on disk is byte for byte the conversion in memory, also when a Ctrl-Z ends the
// plot while the reading thread is blocks ahead.
TEST_F(ConverterRunTest, PlotsOfManyBlocksConvertAsInMemory) {
  std::string hpgl = "IN;SP1;";
  for (int i = 0; hpgl.size() < 1'500'000; ++i) {
    // The products scatter the points without random numbers, so a failure can be repeated. For i
    // = 1, x is 7919 - 2000 = 5919 and y is 104729 % 40000 = 24729. The LL matters because i runs
    // past 20505, where i * 104729 no longer fits in an int.
    int x = static_cast<int>(i * 7919LL % 40000) - 2000, y = static_cast<int>(i * 104729LL % 40000);
    hpgl += "PU" + std::to_string(x) + "," + std::to_string(y) + ";PD" + std::to_string(y) + "," + std::to_string(-x) +
            "," + std::to_string(x + 17) + " ," + std::to_string(y / 3) + ";\r\n";
    if (i % 50 == 0) hpgl += "CI" + std::to_string(i % 900) + ";";
  }
  // The Ctrl-Z may fall in the middle of a command, and some 800,000 bytes still follow it; none
  // of them may reach the DXF.
  std::string endsEarly = hpgl.substr(0, 700'000) + "\x1A" + hpgl.substr(700'000);
  for (const std::string& plot : {hpgl, endsEarly}) {
    writeFile(dir / "BIG.PLT", plot);
    Result result = run({path("BIG.PLT"), path("BIG.DXF")});
    EXPECT_EQ(result.exitCode, 0);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files; the plot's size tells
    // which of the two inputs failed.
    EXPECT_TRUE(readFile(dir / "BIG.DXF") == convertInMemory(plot).dxf) << plot.size();
  }
}

TEST_F(ConverterRunTest, EscapeEndsTheConversionWithACompleteFile) {
  // Many blocks of the file, so that the key comes while most of them wait to be converted.
  std::string hpgl;
  const int total = 200000;
  // Each round lifts the pen and draws one line, so the full plot gives exactly 200000 polylines.
  for (int i = 0; i < total; ++i) hpgl += "PU0,0;PD" + std::to_string(i % 20000) + ",40;";
  writeFile(dir / "LONG.PLT", hpgl);
  // The key waits for the progress line, so it arrives when the conversion has begun.
  Result result = run({path("LONG.PLT"), path("LONG.DXF")},
                      Script().waitFor(" Polylinien geschrieben. Abbruch").key(console::keyEscape));
  // Stopping with Escape counts as success, unlike the refused files and the read error, which
  // give 1.
  EXPECT_EQ(result.exitCode, 0);
  std::string dxf = readFile(dir / "LONG.DXF");
  EXPECT_TRUE(dxf.ends_with("0\r\nENDSEC\r\n0\r\nEOF\r\n"));
  std::size_t polylines = 0;
  for (std::size_t at = dxf.find("POLYLINE"); at != std::string::npos; at = dxf.find("POLYLINE", at + 1)) ++polylines;
  EXPECT_GE(polylines, 1u);
  // Fewer polylines than the plot holds proves that the key cut the run short; the check before it
  // proves that something was converted.
  EXPECT_LT(polylines, static_cast<std::size_t>(total));
  // The count and size on the screen must describe the shortened file, so both are taken from the
  // file itself.
  EXPECT_TRUE(screenHas(result, std::to_string(polylines) + " Polylinien geschrieben."));
  EXPECT_TRUE(screenHas(result, " LONG.DXF hat " + std::to_string(dxf.size()) + " Byte."));

  // Without a key the end of the input is no reason to stop early.
  Result unattended = run({path("LONG.PLT"), path("LONG.DXF")});
  EXPECT_EQ(unattended.exitCode, 0);
  // The full count shows that the stop above came from the key and not from the length of the
  // plot.
  EXPECT_TRUE(screenHas(unattended, std::to_string(total) + " Polylinien geschrieben."));
}

}  // namespace
}  // namespace converter
