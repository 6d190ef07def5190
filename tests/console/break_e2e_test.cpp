// Ctrl-C while a program of a shell script waits for its user, in a real pseudo-terminal. KWELLO
// and KURVOLT end by the signal, so bash stops the script as well; KLAXE answers the break with its
// own way out and exit code 0, and the script goes on. A program whose main owns its console
// unwinds to main and still ends by the signal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/pty/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using ptytest::PtyTerminal;

struct BreakCase {
  const char* name;
  std::string programLine;  // the script's line that starts the program
  std::string waiting;      // on the screen while the program waits for its user
  bool scriptGoesOn;
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class BreakInAScript : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakInAScript, StopsTheScriptUnlessTheProgramHandlesIt) {
  const BreakCase& c = GetParam();
  std::string pattern = (fs::temp_directory_path() / "break_e2e_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  std::ofstream(dir / "script.sh") << c.programLine << "\necho \"weiter nach $?\"\n";
  {
    PtyTerminal term;
    ASSERT_TRUE(term.start({.program = "/bin/bash", .args = {"script.sh"}, .workingDirectory = dir.string()}))
        << term.startError();
    ASSERT_TRUE(term.waitForText(c.waiting, 15000)) << term.screenDump();
    term.send("\x03");
    if (c.scriptGoesOn) {
      EXPECT_EQ(term.waitExit(10000), 0) << term.screenDump();
      EXPECT_TRUE(term.waitForText("weiter nach 0", 0)) << term.screenDump();
    } else {
      EXPECT_EQ(term.waitExit(10000), 130) << "bash did not end by the signal\n" << term.screenDump();
      EXPECT_EQ(term.screenText().find("weiter nach"), std::string::npos) << term.screenDump();
    }
    EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Programs, BreakInAScript,
                         ::testing::Values(BreakCase{"Kwello", std::string(KWELLO_PROGRAM) + " Weiter machen",
                                                     "Weiter machen (J/N)?", false},
                                           BreakCase{"Kurvolt", std::string(KURVOLT_PROGRAM) + " plan.plt",
                                                     "Name der DXF-Datei", false},
                                           BreakCase{"Klaxe", std::string(KLAXE_PROGRAM), "Klaxenbürgel", true},
                                           BreakCase{"ProgramThatOwnsItsConsole",
                                                     std::string(CONSOLE_PROBE_PATH) + " wait", "bereit", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
