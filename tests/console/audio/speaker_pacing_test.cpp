// How the sound device's thread keeps its render position a fixed latency behind the machine's
// clock, whatever the device's clock and the thread's timing do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/backends/audio/speaker_audio.h"

namespace {

// The audio thread's pacing, simulated: a device asks for 10 ms blocks by its own clock, and
// the render position must stay the fixed latency behind the machine's clock.
struct DeviceRun {
  std::int64_t largestLag_us = 0;  // after the start
  std::int64_t largestMove_us = 0;
  int jumps = 0;
  int lastMoveBlock = -1;
};

DeviceRun runDevice(
    double deviceSpeed, int blocks, std::int64_t (*extraPause_us)(int block),
    bool (*silent)(int block) = [](int) { return false; }) {
  constexpr std::int64_t block_us = 10'000;
  console::StreamPacing pacing;
  DeviceRun run;
  double machineNow_us = 1'000'000;
  std::int64_t position_us = static_cast<std::int64_t>(machineNow_us) - console::speakerAudioLatency_us;
  for (int b = 0; b < blocks; ++b) {
    machineNow_us += block_us / deviceSpeed + static_cast<double>(extraPause_us(b));
    std::int64_t lag_us = static_cast<std::int64_t>(machineNow_us) - console::speakerAudioLatency_us - position_us;
    std::int64_t move_us = console::pacingCorrection_us(pacing, lag_us, block_us, silent(b));
    if (move_us != 0) run.lastMoveBlock = b;
    if (std::abs(move_us) > block_us / 10)
      ++run.jumps;
    else
      run.largestMove_us = std::max(run.largestMove_us, std::abs(move_us));
    position_us += move_us + block_us;
    run.largestLag_us = std::max(run.largestLag_us, std::abs(lag_us - move_us));
  }
  return run;
}

TEST(SpeakerAudioPacing, DriftIsWorkedOffInSmallSteps) {
  for (double speed : {0.985, 1.0, 1.015}) {
    DeviceRun run = runDevice(speed, 6000, [](int) -> std::int64_t { return 0; });
    EXPECT_EQ(run.jumps, 0) << speed;
    EXPECT_LE(run.largestMove_us, 200) << speed;  // 2 % of a block: sweeps keep their length
    EXPECT_LT(run.largestLag_us, 12'000) << speed;
  }
}

TEST(SpeakerAudioPacing, BurstyDeviceThreadIsSoonLeftAlone) {
  // Blocks asked for two at a time, back to back, then a double gap.
  DeviceRun run = runDevice(1.0, 2000, [](int b) -> std::int64_t { return b % 2 ? -10'000 : 10'000; });
  EXPECT_EQ(run.jumps, 0);
  EXPECT_LE(run.largestMove_us, 200);
  EXPECT_LT(run.lastMoveBlock, 100);
}

TEST(SpeakerAudioPacing, StoppedProcessCatchesUpAtOnce) {
  DeviceRun run = runDevice(1.0, 1000, [](int b) -> std::int64_t { return b == 500 ? 3'000'000 : 0; });
  EXPECT_EQ(run.jumps, 1);
  EXPECT_LT(run.largestLag_us, 12'000);
}

TEST(SpeakerAudioPacing, LagBehindATonePlaysItWholeAndTheNextSilenceCatchesUp) {
  // 150 ms behind (a device that opened late) during a tone of 40 blocks, then silence.
  // The silence gives the time up once it has lasted a while (20 blocks).
  DeviceRun run = runDevice(
      1.0, 200, [](int b) -> std::int64_t { return b == 0 ? 150'000 : 0; }, [](int b) { return b >= 60; });
  EXPECT_EQ(run.jumps, 1);
  EXPECT_LE(run.largestMove_us, 200);
  EXPECT_EQ(run.lastMoveBlock, 60);
}

}  // namespace
