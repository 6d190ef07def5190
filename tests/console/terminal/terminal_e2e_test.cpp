// The terminal backend in a real pseudo-terminal: alternate screen, mouse in the 40-column mode,
// and the terminal given back on every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <set>
#include <string>

#include "tests/pty/pty_terminal.h"

using ptytest::PtyTerminal;

namespace {

// The probe's argument selects what it does. A failed start skips the wait, which lasts at most 10
// seconds. In the 40-column mode the ready text must be given with a blank after each letter,
// because that is how it stands on the terminal.
bool startProbe(PtyTerminal& term, const char* what, const char* ready = "bereit") {
  return term.start({.program = CONSOLE_PROBE_PATH, .args = {what}}) && term.waitForText(ready, 10000);
}

// Mode 1049 is the alternate screen. A terminal that has never seen the mode set has no entry for
// it, which counts as off and keeps at() from throwing.
bool alternateScreenOn(const PtyTerminal& term) {
  auto modes = term.decPrivateModes();
  return modes.count(1049) && modes.at(1049);
}

TEST(TerminalBackend, FortyColumnModeMapsMouseCellsToDriverUnits) {
  PtyTerminal term;
  ASSERT_TRUE(startProbe(term, "mouse", "b e r e i t")) << term.screenDump();
  EXPECT_TRUE(alternateScreenOn(term));
  EXPECT_EQ(term.row(1), "b e r e i t");       // two terminal columns per text column
  term.clickMouse(ptytest::kMouseLeft, 7, 2);  // terminal column 7 is text column 4
  // Read without the doubling, this is x=48 y=8 b=1. Text column 4 gives (4 - 1) * 16 = 48 and row
  // 2 gives (2 - 1) * 8 = 8.
  ASSERT_TRUE(term.waitForText("x = 4 8   y = 8   b = 1", 10000)) << term.screenDump();
  // Waiting for a key only, the program lets the terminal have its clicks again (text selection).
  EXPECT_TRUE(term.waitUntil(
      [&] {
        auto modes = term.decPrivateModes();
        return modes.count(1000) && !modes.at(1000);
      },
      3000));
  term.send("x");
  EXPECT_EQ(term.waitExit(10000), 0);
  EXPECT_FALSE(alternateScreenOn(term));
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
}

TEST(TerminalBackend, ColoursAreExactAndUmlautsArriveAsUtf8) {
  PtyTerminal term;
  ASSERT_TRUE(startProbe(term, "wait")) << term.screenDump();
  // The ready line is "bereit ÄÖÜ": six letters and a blank fill columns 1 to 7, so column 8 holds
  // the first umlaut.
  ptytest::CellView c = term.cell(8, 1);
  EXPECT_EQ(c.glyph, "Ä");
  EXPECT_EQ(c.foreground, (ptytest::Rgb{255, 255, 85}));
  EXPECT_EQ(c.background, (ptytest::Rgb{0, 0, 170}));
  term.send("q");
  EXPECT_EQ(term.waitExit(10000), 0);
}

struct WayOut {
  const char* name;
  int signal;  // 0: Ctrl-C typed
  // 128 plus the signal number, as shells report it; a typed Ctrl-C counts as SIGINT, 128 + 2 =
  // 130.
  int exitStatus;
};

class WaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, GiveTheTerminalBack) {
  PtyTerminal term;
  // The crash has to come from inside the program, so that case runs another probe, which the key
  // "x" sets off.
  ASSERT_TRUE(startProbe(term, GetParam().signal == SIGSEGV ? "crash" : "wait")) << term.screenDump();
  if (GetParam().signal == SIGSEGV)
    term.send("x");
  else if (GetParam().signal)
    kill(term.pid(), GetParam().signal);
  else
    term.send("\x03");
  EXPECT_EQ(term.waitExit(10000), GetParam().exitStatus);
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
}

INSTANTIATE_TEST_SUITE_P(Terminal, WaysOut,
                         ::testing::Values(WayOut{"CtrlC", 0, 130}, WayOut{"Term", SIGTERM, 128 + SIGTERM},
                                           WayOut{"HangUp", SIGHUP, 128 + SIGHUP},
                                           WayOut{"Crash", SIGSEGV, 128 + SIGSEGV}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalBackend, SuspendGivesTheTerminalBackAndResumeRedraws) {
  PtyTerminal term;
  ASSERT_TRUE(startProbe(term, "wait")) << term.screenDump();
  ASSERT_TRUE(alternateScreenOn(term));
  term.send("\x1a");  // Ctrl-Z
  // Wait until the process is really stopped (state T): a SIGCONT sent before the stop would have
  // no effect, and the probe would then stay suspended.
  ASSERT_TRUE(term.waitUntil([&] { return !alternateScreenOn(term) && term.processState() == 'T'; }, 10000));
  EXPECT_TRUE(term.cursorVisible());
  kill(term.pid(), SIGCONT);
  ASSERT_TRUE(term.waitUntil([&] { return alternateScreenOn(term) && term.row(1) == "bereit ÄÖÜ"; }, 10000))
      << term.screenDump();
  term.send("q");
  EXPECT_EQ(term.waitExit(10000), 0);
}

// Screen output takes time, and a busy program is drawn at the frame rate: a count-down without
// any wait shows many of its values.
TEST(TerminalBackend, ACountingLoopIsSeenOnTheWay) {
  PtyTerminal term;
  ASSERT_TRUE(startProbe(term, "count")) << term.screenDump();
  term.send(" ");
  // The predicate below also collects: each poll adds the counter it sees, and the set keeps
  // repeated values from counting twice.
  std::set<std::string> shown;
  ASSERT_TRUE(term.waitUntil(
      [&] {
        std::string counter = term.row(2).substr(0, 7);
        if (counter.find_first_not_of(' ') != std::string::npos) shown.insert(counter);
        return term.screenText().find("fertig") != std::string::npos;
      },
      10000))
      << term.screenDump();
  EXPECT_GE(shown.size(), 12u);
  term.send("q");
  EXPECT_EQ(term.waitExit(10000), 0);
}

TEST(TerminalBackend, ATooSmallTerminalAsksToEnlargeAndRedrawsAfterResize) {
  PtyTerminal term;
  // startProbe is no use here, since its ready text cannot appear before the terminal has been
  // enlarged.
  ASSERT_TRUE(term.start({.program = CONSOLE_PROBE_PATH, .args = {"wait"}, .columns = 60, .rows = 20}));
  ASSERT_TRUE(term.waitForText("Bitte vergrößern", 10000)) << term.screenDump();
  term.resize(80, 25);
  ASSERT_TRUE(term.waitForText("bereit", 10000)) << term.screenDump();
  term.send("q");
  EXPECT_EQ(term.waitExit(10000), 0);
}

}  // namespace
