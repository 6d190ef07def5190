// KURVOLT with the chooser as a user meets it: in a real pseudo-terminal, answering the input prompt
// with Enter, walking into a subdirectory and choosing a plot, or giving up.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/converter/test_files.h"
#include "tests/pty/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using ptytest::Key;
using ptytest::PtyTerminal;

// Ceiling in milliseconds for a wait on the program. A wait of 0 is used where the text has to be
// on the screen already.
constexpr int wait_ms = 10000;
const std::string inputPrompt = "Name der HPGL-Datei (*.PLT):";

using converter_tests::readFile;

// plots/drawing.plt with one stroke, other.plt beside the subdirectory.
class ChooserEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable string and holds
    // the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "kurvolt_chooser_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // The chooser's title is compared with this path as text, so symbolic links in the temp
    // folder's name are resolved first.
    dir = fs::canonical(pattern);
    fs::create_directory(dir / "plots");
    // One pen-down stroke through (0,0), (400,0) and (400,400), which gives the single polyline
    // counted at the end.
    std::ofstream(dir / "plots" / "drawing.plt", std::ios::binary) << "IN;SP1;PU0,0;PD400,0,400,400;PU;\r\n";
    std::ofstream(dir / "other.plt", std::ios::binary) << "IN;\r\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Returns void because the ASSERT macros leave a function with a plain return.
  void startAndOpenChooser(PtyTerminal& term) {
    ASSERT_TRUE(term.start({.program = KURVOLT_PATH, .workingDirectory = dir.string()})) << term.startError();
    ASSERT_TRUE(term.waitForText(inputPrompt, wait_ms)) << term.screenDump();
    term.pressKey(Key::Enter);
    // Waiting for the title ensures that the keys sent next go to the chooser and not to the
    // prompt.
    ASSERT_TRUE(term.waitForText("  " + dir.string() + "/*.PLT  ", wait_ms)) << term.screenDump();
  }

  fs::path dir;
};

TEST_F(ChooserEndToEnd, WalkIntoASubdirectoryChooseAPlotAndConvertIt) {
  PtyTerminal term;
  startAndOpenChooser(term);
  // The parent comes first, then the folder, then the file, in columns 16 wide; the file name is
  // padded to 8 characters before its extension.
  EXPECT_NE(term.row(10).find("../             plots/          other   .plt"), std::string::npos) << term.screenDump();

  // The selection starts on ../, so one step to the right reaches plots/.
  term.pressKey(Key::Right);
  term.pressKey(Key::Enter);
  ASSERT_TRUE(term.waitForText("  " + dir.string() + "/plots/*.PLT  ", wait_ms)) << term.screenDump();
  term.pressKey(Key::Right);
  term.pressKey(Key::Enter);

  std::string offered = "Name der DXF-Datei (" + (dir / "plots" / "drawing").string() + ".DXF):";
  ASSERT_TRUE(term.waitForText(offered, wait_ms)) << term.screenDump();
  EXPECT_EQ(term.row(8), inputPrompt);
  // rfind with position 0 tests for a prefix, so whatever follows the offered name in the row does
  // not matter.
  EXPECT_EQ(term.row(9).rfind(offered, 0), 0u) << "the run goes on at the cursor it had before the chooser";
  for (int row = 10; row <= 18; ++row) EXPECT_EQ(term.row(row), "") << "the window's row " << row << " is gone";
  EXPECT_TRUE(term.cursorVisible()) << "the cursor is shown again at the prompt";
  term.pressKey(Key::Enter);

  ASSERT_TRUE(term.waitForText("Weiter mit beliebigem Tastendruck", wait_ms)) << term.screenDump();
  // Once the program sleeps, its output is complete and the count can be checked without waiting.
  ASSERT_TRUE(term.waitUntilAsleep(wait_ms));
  EXPECT_TRUE(term.waitForText("1 Polylinien geschrieben.", 0)) << term.screenDump();
  term.send("x");
  EXPECT_EQ(term.waitExit(wait_ms), 0);
  std::string dxf = readFile(dir / "plots" / "drawing.DXF");
  EXPECT_EQ(dxf.rfind("0\r\nSECTION\r\n2\r\nHEADER\r\n", 0), 0u);
  EXPECT_NE(dxf.find("POLYLINE"), std::string::npos);
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
}

TEST_F(ChooserEndToEnd, EscapeInTheChooserEndsWithTheGrumble) {
  PtyTerminal term;
  startAndOpenChooser(term);
  term.pressKey(Key::Escape);
  EXPECT_EQ(term.waitExit(wait_ms), 1);
  EXPECT_NE(term.screenText().find("Dann eben nicht. (grummel...)"), std::string::npos) << term.screenDump();
  EXPECT_EQ(term.screenText().find("warten"), std::string::npos) << "the chooser's window is gone";
  EXPECT_FALSE(fs::exists(dir / "plots" / "drawing.DXF"));
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
}

}  // namespace
