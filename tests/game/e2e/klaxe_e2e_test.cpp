// A whole run of the game as two people play it, in a real pseudo-terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/pty/pty_terminal.h"

namespace fs = std::filesystem;
using ptytest::PtyTerminal;

namespace {

// The 40-column screen is drawn two terminal columns per text column.
std::string wide(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += ' ';
  }
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

class KlaxeRun : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("klaxe-e2e-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The best list lies beside the program: a copy of it in a folder of its own keeps it apart.
    fs::copy_file(KLAXE_PATH, dir / "klaxe");
  }
  void TearDown() override { fs::remove_all(dir); }

  void type(PtyTerminal& term, std::string_view keys) {
    for (char c : keys) {
      term.send(std::string(1, c));
      term.pump(30);
    }
  }
};

TEST_F(KlaxeRun, TwoPeoplePlayToAWinAndTheBestListIsSaved) {
  PtyTerminal term;
  ASSERT_TRUE(term.start({.program = (dir / "klaxe").string(), .workingDirectory = dir.string()}));
  ASSERT_TRUE(term.waitUntil(
      [&] { return !term.screenText().empty() && term.screenText().find_first_not_of(" \n") != std::string::npos; },
      10000));
  term.pump(300);
  term.send(" ");  // leaves the title screen
  ASSERT_TRUE(term.waitForText(wide("Name Spieler Gold:"), 15000)) << term.screenDump();
  type(term, "anna\r");
  ASSERT_TRUE(term.waitForText(wide("Name Spieler Rubin:"), 10000)) << term.screenDump();
  type(term, "Bert\r");
  ASSERT_TRUE(term.waitForText(wide("Sound-Effekte"), 10000)) << term.screenDump();
  type(term, "n");
  ASSERT_TRUE(term.waitForText(wide("Ihr Zug:"), 10000)) << term.screenDump();
  // Whoever begins: a corner, the edge cell beside it, the corner again. Its burst takes the
  // other player's only piece, and the game is won.
  for (std::string_view move : {"A1", "B1", "A1"}) {
    type(term, move);
    term.pump(300);
  }
  ASSERT_TRUE(term.waitForText(wide("Noch ein Spiel (J/N)?"), 20000)) << term.screenDump();
  EXPECT_NE(term.screenText().find(wide("Anna")), std::string::npos) << "first letter upper case";
  type(term, "n");
  ASSERT_TRUE(term.waitForText("BESTENLISTE", 10000) || term.waitForText(wide("BESTENLISTE"), 1000))
      << term.screenDump();
  EXPECT_EQ(fs::file_size(dir / "klaxe.HSC"), 420u);
  type(term, "x");
  EXPECT_EQ(term.waitExit(20000), 0) << term.screenDump();
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
  EXPECT_FALSE(term.altScreenActive());
}

// The game's every way out ends with 0 and gives the terminal back, a termination signal too.
TEST_F(KlaxeRun, TerminationAtTheMovePromptEndsWithZeroAndAGivenBackTerminal) {
  PtyTerminal term;
  ASSERT_TRUE(term.start({.program = (dir / "klaxe").string(), .workingDirectory = dir.string()}));
  term.pump(300);
  term.send(" ");
  ASSERT_TRUE(term.waitForText(wide("Name Spieler Gold:"), 15000)) << term.screenDump();
  type(term, "anna\rbert\r");
  ASSERT_TRUE(term.waitForText(wide("Sound-Effekte"), 10000)) << term.screenDump();
  type(term, "n");
  ASSERT_TRUE(term.waitForText(wide("Ihr Zug:"), 10000)) << term.screenDump();
  ASSERT_EQ(::kill(term.pid(), SIGTERM), 0);
  EXPECT_EQ(term.waitExit(20000), 0) << term.screenDump();
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
  EXPECT_FALSE(term.altScreenActive());
  EXPECT_FALSE(fs::exists(dir / "klaxe.HSC")) << "a run ended by a signal writes no best list";
}

TEST_F(KlaxeRun, OutputToAFileGetsTheRefusalOfThe40ColumnModeAndExitZero) {
  std::string command = "cd " + dir.string() + " && printf ' x' | ./klaxe > out.txt 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream out(dir / "out.txt");
  std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Achherrjeherrjemine!"), std::string::npos) << text;
}

}  // namespace
