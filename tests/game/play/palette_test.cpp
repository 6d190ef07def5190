// The slow random walk of one colour: bounds, turns at the bounds and by chance, independent
// colours, and the pace of the display's retrace.
#include <gtest/gtest.h>

#include <array>

#include "console/console.h"
#include "console/testing/headless.h"
#include "game/play/palette.h"
#include "play_fixture.h"

namespace game {
namespace {

// The three draws of 0..63 that one drift step makes, one per component.
std::array<int, 3> drawsOfSeed(std::uint32_t seed) {
  console::randomSeed(con, seed);
  // A braced list is evaluated left to right, so element 0 is the first draw after the seeding.
  return {console::random(con, 64), console::random(con, 64), console::random(con, 64)};
}

// A seed whose draws all differ from `value`, or all equal it.
std::uint32_t seedWhereDrawsHit(int value, bool hit) {
  // The search has no upper limit: with `hit` true and a value outside 0..63 it would not end. It
  // also leaves the console's generator three draws on, so callers seed again with the result.
  for (std::uint32_t seed = 1;; ++seed) {
    const std::array<int, 3> draws = drawsOfSeed(seed);
    bool allMatch = true;
    // With `hit` false one equal draw spoils the seed: for value 41 the draws 3, 41, 9 are
    // rejected. With `hit` true all three must be 41.
    for (int d : draws) allMatch = allMatch && ((d == value) == hit);
    if (allMatch) return seed;
  }
}

class DriftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::failIfTheGameEndsThisProcess();
    console::headless::install(con, console::headless::Script{});
    console::setMode(con, console::mode40x25);
    // The game object is static and outlives each test, so steps turned by one test would carry
    // over to the next.
    testGame().driftSteps = DriftSteps{};
  }
  // Gives all three components the same value and direction, so one expected number serves for
  // all. The steps are indexed by component first, then colour.
  static void setEntry(int colour, int value, int step) {
    const auto v = static_cast<std::uint8_t>(value);
    console::writeDacEntry(con, colour, console::Rgb{v, v, v});
    for (auto& component : testGame().driftSteps.step) component[colour] = static_cast<std::int8_t>(step);
  }
};

TEST_F(DriftTest, OneStepPerComponentWithinTheBounds) {
  // A turn at a bound takes a step of its own: 62 going up becomes 63 and keeps +1, and only the
  // next step holds 63 and turns to -1. A matching draw turns the step once more, so 63 going up
  // ends at +1 again.
  const struct {
    const char* name;
    int value, step, expectedValue, expectedStep;
    bool turnByChance;
  } cases[] = {
      {"ComponentBelowTheRangeJumpsToTheLowerBound", 0, +1, 21, +1, false},
      {"TopBoundIsKeptAndTheStepTurns", 63, +1, 63, -1, false},
      {"LowerBoundIsKeptAndTheStepTurns", 21, -1, 21, +1, false},
      {"StepUpWithinTheRange", 40, +1, 41, +1, false},
      {"StepDownWithinTheRange", 40, -1, 39, -1, false},
      {"StepDownOntoTheLowerBoundKeepsGoingDown", 22, -1, 21, -1, false},
      {"StepOntoTheTopBoundKeepsGoingUp", 62, +1, 63, +1, false},
      {"DrawEqualToTheNewValueTurnsTheStep", 40, +1, 41, -1, true},
      {"DrawEqualToTheTopBoundTurnsTheStepBackUp", 63, +1, 63, +1, true},
  };
  for (const auto& c : cases) {
    setEntry(11, c.value, c.step);
    // The draws are compared with the value after the move, so the seed is sought for
    // `expectedValue`: 41 for a component going up from 40.
    console::randomSeed(con, seedWhereDrawsHit(c.expectedValue, c.turnByChance));
    driftPaletteEntry(testGame(), 11);
    const console::Rgb rgb = console::readDacEntry(con, 11);
    EXPECT_EQ(rgb, (console::Rgb{static_cast<std::uint8_t>(c.expectedValue), static_cast<std::uint8_t>(c.expectedValue),
                                 static_cast<std::uint8_t>(c.expectedValue)}))
        << c.name;
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(testGame().driftSteps.step[k][11], c.expectedStep) << c.name << " component " << k;
  }
}

TEST_F(DriftTest, ColoursDriftIndependently) {
  setEntry(4, 30, +1);
  setEntry(11, 30, -1);
  // Colour 4 moves from 30 to 31, so a seed that never draws 31 rules out a turn by chance.
  console::randomSeed(con, seedWhereDrawsHit(31, false));
  driftPaletteEntry(testGame(), 4);
  EXPECT_EQ(console::readDacEntry(con, 4), (console::Rgb{31, 31, 31}));
  EXPECT_EQ(console::readDacEntry(con, 11), (console::Rgb{30, 30, 30}));
  EXPECT_EQ(testGame().driftSteps.step[0][11], -1);
  console::randomSeed(con, seedWhereDrawsHit(29, false));
  driftPaletteEntry(testGame(), 11);
  EXPECT_EQ(console::readDacEntry(con, 11), (console::Rgb{29, 29, 29}));
  EXPECT_EQ(console::readDacEntry(con, 4), (console::Rgb{31, 31, 31}));
}

TEST_F(DriftTest, WalkStaysWithinTheBoundsAndReachesBoth) {
  // Starting below the range makes the first step jump to the lower bound, so the bounds hold from
  // the first pass on.
  setEntry(11, 0, +1);
  console::randomSeed(con, 7);
  bool sawLowest = false, sawHighest = false;
  for (int i = 0; i < 5000; ++i) {
    driftPaletteEntry(testGame(), 11);
    const console::Rgb rgb = console::readDacEntry(con, 11);
    for (int v : {rgb.red, rgb.green, rgb.blue}) {
      ASSERT_GE(v, driftLowest);
      ASSERT_LE(v, driftHighest);
      sawLowest = sawLowest || v == driftLowest;
      sawHighest = sawHighest || v == driftHighest;
    }
  }
  EXPECT_TRUE(sawLowest);
  EXPECT_TRUE(sawHighest);
}

// A step waits for the display's retrace, so a waiting loop of steps keeps to the frame rate.
TEST_F(DriftTest, WaitingLoopRunsOnePassPerFrame) {
  const long long before_ms = console::millisecondsOfDay(con);
  for (int i = 0; i < 70; ++i) {
    // The key poll must not cost a frame of its own: at two frames a pass the loop would take
    // about twice the time allowed below.
    console::keyPressed(con);
    driftPaletteEntry(testGame(), 11);
  }
  const long long elapsed_ms = console::millisecondsOfDay(con) - before_ms;
  // 70 passes in 980 to 1020 ms are 14.0 to 14.6 ms each, one frame at about 70 Hz.
  EXPECT_GE(elapsed_ms, 980);
  EXPECT_LE(elapsed_ms, 1020);
}

}  // namespace
}  // namespace game
