// The emulated hardware: code page, palette path, frame timing, mouse driver, speaker and clock.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless.h"
#include "console/machine.h"
#include "console/terminal_output.h"

using namespace console;
using namespace console::literals;

namespace {

TEST(CodePage, LiteralsAndRoundTripsThroughUtf8) {
  EXPECT_EQ("UNGÜLTIG!"_cp, std::string_view("UNG\x9ALTIG!"));
  EXPECT_EQ("ß╔═╗░"_cp, std::string_view("\xE1\xC9\xCD\xBB\xB0"));
  std::string all;
  for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(utf8ToCp437(cp437ToUtf8(all)), all);
  EXPECT_EQ(cp437ToUtf8(std::string(1, '\0')), " ");  // 00h shows as a blank
  EXPECT_EQ(cp437ToUtf8("\x1b\x07\x0d"), "←•♪");      // no byte reaches the terminal as a control
  EXPECT_EQ(utf8ToCp437("a€b"), "a?b");
  EXPECT_EQ(utf8ToCp437("a€b", 0), "ab");
  EXPECT_EQ(utf8ToCp437("\xC3"), "?");  // cut-off sequence
}

TEST(Palette, ColoursGoThroughPaletteRegisterAndColourTable) {
  headless::install({});
  setMode(mode40x25);
  EXPECT_EQ(paletteRegister(6), 20);  // the text modes' brown
  EXPECT_EQ(paletteRegister(9), 57);
  EXPECT_EQ(readDacEntry(20), (Rgb{42, 21, 0}));
  EXPECT_EQ(readDacEntry(57), (Rgb{21, 21, 63}));
  Machine& m = machine();
  EXPECT_EQ(colourOfNumber(m.vga, 9), (Rgb{21, 21, 63}));
  setPaletteRegister(9, 9);
  writeDacEntry(9, Rgb{21, 42, 42});
  EXPECT_EQ(colourOfNumber(m.vga, 9), (Rgb{21, 42, 42}));
  RenderTarget target;
  DrawnCell cell = resolveCell(Cell{'x', 0x39}, m.vga, target, true);
  EXPECT_EQ(cell.foreground, (Rgb8{85, 170, 170}));
  EXPECT_EQ(cell.background, (Rgb8{0, 170, 170}));
  setMode(mode80x25);  // a mode set brings the defaults back
  EXPECT_EQ(paletteRegister(9), 57);
  EXPECT_EQ(readDacEntry(9), (Rgb{0, 0, 63}));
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
  headless::install({});
  std::uint64_t start = machine().backend->now_us();
  waitVerticalRetrace();
  std::uint64_t first = machine().backend->now_us();
  waitVerticalRetrace();
  waitVerticalRetrace();
  EXPECT_EQ(machine().backend->now_us(), first);  // three waits in a row cost one frame
  EXPECT_LE(first - start, 1'000'000 / 70 + 1);
  for (int i = 0; i < 70; ++i) {  // a waiting loop: one keyboard poll and three waits a pass
    keyPressed();
    for (int k = 0; k < 3; ++k) waitVerticalRetrace();
  }
  EXPECT_NEAR(static_cast<double>(machine().backend->now_us() - first), 1e6, 1e6 / 70 + 10);
}

TEST(Mouse, DriverCoordinatesFollowTheModeAndClicksAreNotLost) {
  headless::Script s;
  s.click(3, 2).waitFor("go"_cp).click(3, 2);
  headless::install(s);
  setMode(mode80x25);
  ASSERT_TRUE(mouseReset());
  MouseStatus m = mouseRead();
  EXPECT_EQ(m.buttons, 1);  // pressed and released before this read: still seen in this pass
  EXPECT_EQ(m.x, 16);
  EXPECT_EQ(m.y, 8);
  EXPECT_EQ(mouseRead().buttons, 1);  // a second read of the same pass, say for the other button
  delay(20);
  EXPECT_EQ(mouseRead().buttons, 0);  // the next pass no longer sees it
  setMode(mode40x25);
  write("go"_cp);
  keyPressed();
  m = mouseRead();
  EXPECT_EQ(m.x, 32);  // 16 units per column in the 40-column mode
  EXPECT_EQ(m.y, 8);
}

TEST(Speaker, RecordsChangesWithTheirCostAndIgnoresLowTones) {
  headless::install({});
  Machine& m = machine();
  m.speaker.timeline.clear();
  std::uint64_t t0 = m.backend->now_us();
  sound(440);
  sound(18);  // changes nothing
  sound(880);
  delay(100);
  noSound();
  ASSERT_EQ(m.speaker.timeline.size(), 3u);
  EXPECT_EQ(m.speaker.timeline[0], (SpeakerChange{t0 + 10, 440}));
  EXPECT_EQ(m.speaker.timeline[1], (SpeakerChange{t0 + 20, 880}));
  EXPECT_EQ(m.speaker.timeline[2], (SpeakerChange{t0 + 100'030, 0}));
}

TEST(Clock, TimeOfDayRunsOnTheVirtualClockAndWrapsAtMidnight) {
  headless::Options o;
  o.startMillisecondsOfDay = 24LL * 3600 * 1000 - 1500;
  headless::install({}, o);
  TimeOfDay t = timeOfDay();
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 58);
  EXPECT_EQ(t.hundredth, 50);
  delay(2000);
  t = timeOfDay();
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.hundredth, 50);
}

TEST(CommandWords, SplitAtEveryByteOfBlankOrBelow) {
  char a0[] = "prog", a1[] = "Wollen  Sie", a2[] = "\txyz\t", a3[] = "", a4[] = "a\x01" "b";
  char* argv[] = {a0, a1, a2, a3, a4};
  EXPECT_EQ(splitCommandWords(5, argv), (std::vector<std::string>{"Wollen", "Sie", "xyz", "a", "b"}));
}

int programThatExits(int, char**) {
  write("bye"_cp);
  sound(1000);
  exitProgram(3);
}

TEST(HeadlessRunner, RunsAMainInAChildAndReportsScreenSpeakerAndExitCode) {
  headless::Result r = headless::runProgram(programThatExits, {}, {});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_TRUE(headless::shows(r.last, "bye"_cp));
  ASSERT_EQ(r.speaker.size(), 1u);
  EXPECT_EQ(r.speaker[0].frequency_hz, 1000u);
}

}  // namespace
