// The line-oriented programs in terminals of 24 rows: they need 80 columns, not 25 rows; what they
// showed last stays readable in the terminal's normal screen after they end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/pty/pty_terminal.h"

namespace fs = std::filesystem;
using ptytest::PtyTerminal;

namespace {

// Each test runs a program in a pseudo-terminal and waits for a known text on its screen before it
// sends keys or changes the size, so input never arrives ahead of the program. Afterwards it
// checks the exit code or the text left on the screen. The fixture makes a fresh directory holding
// one small plot file, which the converter runs use as their working directory.
constexpr int wait_ms = 10000;

class LinePrograms : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's directory.
    dir = fs::path(::testing::TempDir()) / ("line-programs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // One pen-down path over two segments and one circle of radius 40: the single polyline and
    // single circle that the statistics must count.
    std::ofstream(dir / "PLAN.PLT") << "IN;SP1;PU0,0;PD400,0,400,400;PU;CI40;\r\n";
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(LinePrograms, ConverterRunsInTwentyFourRowsAndItsStatisticsStay) {
  PtyTerminal term;
  ASSERT_TRUE(term.start(
      {.program = KURVOLT_PATH, .args = {"PLAN.PLT", "PLAN.DXF"}, .workingDirectory = dir.string(), .rows = 24}));
  ASSERT_TRUE(term.waitForText("Weiter mit beliebigem Tastendruck", wait_ms)) << term.screenDump();
  // The prompt on the screen does not prove that the program has stopped to wait for a key, so the
  // key goes out only after this second wait.
  ASSERT_TRUE(term.waitUntilAsleep(wait_ms));
  term.send("x");
  EXPECT_EQ(term.waitExit(wait_ms), 0);
  EXPECT_FALSE(term.altScreenActive());
  for (const char* line :
       {"1 Polylinien geschrieben.", "1 Kreise geschrieben.", "Zeichnungsgrenzen: min X =", "PLAN.DXF hat"})
    EXPECT_NE(term.screenText().find(line), std::string::npos) << line << "\n" << term.screenDump();
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
}

TEST_F(LinePrograms, FileChooserFitsInTwentyFourRows) {
  PtyTerminal term;
  ASSERT_TRUE(term.start({.program = KURVOLT_PATH, .workingDirectory = dir.string(), .rows = 24}));
  ASSERT_TRUE(term.waitForText("Name der HPGL-Datei", wait_ms)) << term.screenDump();
  term.send("*.PLT\r");
  ASSERT_TRUE(term.waitForText("PLAN    .PLT", wait_ms)) << term.screenDump();
  // The frame runs from row 9 to row 18, ten rows that end well above the terminal's last row.
  EXPECT_NE(term.row(9).find("┌"), std::string::npos) << term.screenDump();
  EXPECT_NE(term.row(18).find("└"), std::string::npos) << term.screenDump();
  term.send("\x1b");
  EXPECT_EQ(term.waitExit(wait_ms), 1) << term.screenDump();
}

TEST_F(LinePrograms, YesNoHelpInTwentyFourRowsAndTheNoteOnlyBelowEightyColumns) {
  PtyTerminal term;
  ASSERT_TRUE(term.start({.program = KWELLO_PATH, .rows = 24}));
  EXPECT_EQ(term.waitExit(wait_ms), 0);
  EXPECT_NE(term.screenText().find("KWELLO.EXE"), std::string::npos) << term.screenDump();
  EXPECT_NE(term.screenText().find("Bei \"J\" ist Errorlevel=1"), std::string::npos) << term.screenDump();

  PtyTerminal narrow;
  ASSERT_TRUE(narrow.start({.program = KURVOLT_PATH, .workingDirectory = dir.string(), .columns = 70, .rows = 24}));
  ASSERT_TRUE(narrow.waitForText("Bitte vergrößern Sie das Fenster auf 80 Zeichen Breite.", wait_ms))
      << narrow.screenDump();
  // Only the width grows; the same process must go on to its prompt although the terminal still
  // has 24 rows.
  narrow.resize(80, 24);
  ASSERT_TRUE(narrow.waitForText("Name der HPGL-Datei", wait_ms)) << narrow.screenDump();
  narrow.send("\r\x1b");
  EXPECT_EQ(narrow.waitExit(wait_ms), 1) << narrow.screenDump();
}

}  // namespace
