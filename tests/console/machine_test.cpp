// The console's operations on the emulated hardware: palette path, frame timing, mouse driver,
// speaker, clock, and the signals that end a program.
#include <gtest/gtest.h>

#include "console/backends/terminal/terminal_output.h"
#include "console/console.h"
#include "console/console_state.h"
#include "console/signals.h"
#include "console/testing/headless.h"

#include <csignal>

using namespace console;
using namespace console::literals;

namespace {

TEST(Palette, ColoursGoThroughPaletteRegisterAndColourTable) {
  Console con;
  headless::install(con, {});
  setMode(con, mode40x25);
  EXPECT_EQ(paletteRegister(con, 6), 20);  // the text modes' brown
  EXPECT_EQ(paletteRegister(con, 9), 57);
  EXPECT_EQ(readDacEntry(con, 20), (Rgb{42, 21, 0}));
  EXPECT_EQ(readDacEntry(con, 57), (Rgb{21, 21, 63}));
  EXPECT_EQ(colourOfNumber(con.vga, 9), (Rgb{21, 21, 63}));
  setPaletteRegister(con, 9, 9);
  writeDacEntry(con, 9, Rgb{21, 42, 42});
  EXPECT_EQ(colourOfNumber(con.vga, 9), (Rgb{21, 42, 42}));
  RenderTarget target;
  DrawnCell cell = resolveCell(Cell{'x', 0x39}, con.vga, target, true);
  EXPECT_EQ(cell.foreground, (Rgb8{85, 170, 170}));
  EXPECT_EQ(cell.background, (Rgb8{0, 170, 170}));
  setMode(con, mode80x25);  // a mode set brings the defaults back
  EXPECT_EQ(paletteRegister(con, 9), 57);
  EXPECT_EQ(readDacEntry(con, 9), (Rgb{0, 0, 63}));
}

TEST(Palette, StartAttributeIsDrawnInTheTerminalsDefaultColours) {
  Vga vga;
  loadTextModeDefaults(vga);
  RenderTarget target;
  EXPECT_TRUE(resolveCell(Cell{'a', 0x07}, vga, target, false).defaultColours);
  EXPECT_FALSE(resolveCell(Cell{'a', 0x0F}, vga, target, false).defaultColours);
  vga.colourTable[7] = Rgb{1, 2, 3};  // a program that changes grey sees it changed
  EXPECT_FALSE(resolveCell(Cell{'a', 0x07}, vga, target, false).defaultColours);
}

TEST(Palette, BlinkingCellsHideInTheOffPhase) {
  Vga vga;
  loadTextModeDefaults(vga);
  RenderTarget target;
  target.blinkVisible = false;
  EXPECT_EQ(resolveCell(Cell{'a', 0x8F}, vga, target, false).left, U' ');
  EXPECT_EQ(resolveCell(Cell{'a', 0x0F}, vga, target, false).left, U'a');
  EXPECT_TRUE(blinkPhaseVisible(0));
  EXPECT_FALSE(blinkPhaseVisible(frameStart_us(16)));
  EXPECT_TRUE(blinkPhaseVisible(frameStart_us(32)));
}

TEST(FrameTiming, ARetraceWaitReturnsAtOnceWhileTheRetraceLasts) {
  Console con;
  headless::install(con, {});
  std::uint64_t start = con.frontend.clock->now_us();
  waitVerticalRetrace(con);
  std::uint64_t first = con.frontend.clock->now_us();
  waitVerticalRetrace(con);
  waitVerticalRetrace(con);
  EXPECT_EQ(con.frontend.clock->now_us(), first);  // three waits in a row cost one frame
  EXPECT_LE(first - start, 1'000'000 / 70 + 1);
  for (int i = 0; i < 70; ++i) {  // a waiting loop: one keyboard poll and three waits a pass
    keyPressed(con);
    for (int k = 0; k < 3; ++k) waitVerticalRetrace(con);
  }
  EXPECT_NEAR(static_cast<double>(con.frontend.clock->now_us() - first), 1e6, 1e6 / 70 + 10);
}

TEST(Mouse, DriverCoordinatesFollowTheModeAndClicksAreNotLost) {
  headless::Script s;
  s.click(3, 2).waitFor("go"_cp).click(3, 2);
  Console con;
  headless::install(con, s);
  setMode(con, mode80x25);
  ASSERT_TRUE(mouseReset(con));
  MouseStatus m = mouseRead(con);
  EXPECT_EQ(m.buttons, 1);  // pressed and released before this read: still seen in this pass
  EXPECT_EQ(m.x, 16);
  EXPECT_EQ(m.y, 8);
  EXPECT_EQ(mouseRead(con).buttons, 1);  // a second read of the same pass, say for the other button
  delay(con, 20);
  EXPECT_EQ(mouseRead(con).buttons, 0);  // the next pass no longer sees it
  setMode(con, mode40x25);
  write(con, "go"_cp);
  keyPressed(con);
  m = mouseRead(con);
  EXPECT_EQ(m.x, 32);  // 16 units per column in the 40-column mode
  EXPECT_EQ(m.y, 8);
}

TEST(Speaker, RecordsChangesWithTheirCostAndIgnoresLowTones) {
  Console con;
  headless::install(con, {});
  Machine& m = con;
  std::uint64_t t0 = con.frontend.clock->now_us();
  sound(con, 440);
  sound(con, 18);  // changes nothing
  sound(con, 880);
  delay(con, 100);
  noSound(con);
  ASSERT_EQ(m.speaker.timeline.size(), 3u);
  EXPECT_EQ(m.speaker.timeline[0], (SpeakerChange{t0 + 10, 440}));
  EXPECT_EQ(m.speaker.timeline[1], (SpeakerChange{t0 + 20, 880}));
  EXPECT_EQ(m.speaker.timeline[2], (SpeakerChange{t0 + 100'030, 0}));
}

TEST(Clock, TimeOfDayRunsOnTheVirtualClockAndWrapsAtMidnight) {
  headless::Options o;
  o.startMillisecondsOfDay = 24LL * 3600 * 1000 - 1500;
  Console con;
  headless::install(con, {}, o);
  TimeOfDay t = timeOfDay(con);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 58);
  EXPECT_EQ(t.hundredth, 50);
  delay(con, 2000);
  t = timeOfDay(con);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.hundredth, 50);
}

TEST(CommandWords, SplitAtEveryByteOfBlankOrBelow) {
  char a0[] = "prog", a1[] = "Wollen  Sie", a2[] = "\txyz\t", a3[] = "",
       a4[] =
           "a\x01"
           "b";
  char* argv[] = {a0, a1, a2, a3, a4};
  EXPECT_EQ(splitCommandWords(5, argv), (std::vector<std::string>{"Wollen", "Sie", "xyz", "a", "b"}));
}

int programThatExits(Console& con, int, char**) {
  write(con, "bye"_cp);
  sound(con, 1000);
  throw ProgramExit{3};
}

TEST(HeadlessRunner, RunsAMainInAChildAndReportsScreenSpeakerAndExitCode) {
  headless::Result r = headless::runProgram(programThatExits, {}, {});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_TRUE(headless::shows(r.last, "bye"_cp));
  ASSERT_EQ(r.speaker.size(), 1u);
  EXPECT_EQ(r.speaker[0].frequency_hz, 1000u);
}

// Signals reach a program at its next console call and unwind it to main: what it holds is cleaned
// up on the way, and the run ends with the signal's code (the break without a handler by the
// signal itself, once the console is finished).
struct SignalCase {
  const char* name;
  int signal;
  void (*breakHandler)();
  int exitCode;
};

const SignalCase* signalCase = nullptr;

int programThatGetsASignal(Console& con, int, char**) {
  catchProcessSignals();
  setBreakHandler(con, signalCase->breakHandler);
  struct Held {
    Console& con;
    ~Held() { write(con, "aufgeraeumt"_cp); }
  } held{con};
  std::raise(signalCase->signal);
  delay(con, 10);
  write(con, "weiter"_cp);
  return 0;
}

class Signals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Signals, UnwindToMainWithTheirExitCode) {
  signalCase = &GetParam();
  headless::Result r = headless::runProgram(programThatGetsASignal, {}, {});
  EXPECT_EQ(r.exitCode, GetParam().exitCode);
  EXPECT_TRUE(headless::shows(r.last, "aufgeraeumt"_cp)) << "not unwound, or the console not finished";
  EXPECT_FALSE(headless::shows(r.last, "weiter"_cp));
}

INSTANTIATE_TEST_SUITE_P(Console, Signals,
                         ::testing::Values(SignalCase{"Termination", SIGTERM, nullptr, 128 + SIGTERM},
                                           SignalCase{"HangUp", SIGHUP, nullptr, 128 + SIGHUP},
                                           SignalCase{"BreakWithoutHandler", SIGINT, nullptr, 130},
                                           SignalCase{"BreakHandlerThatEnds", SIGINT, [] { throw ProgramExit{7}; }, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
