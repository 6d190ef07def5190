// The speaker timeline rendered to samples, checked by what can be heard: pitch by zero
// crossings, silence, where tones start and stop, and the shape of fast sweeps.
#include "console/core/speaker_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/console.h"
#include "console/console_state.h"

namespace {

using console::SpeakerChange;
constexpr double sampleRate = console::speakerSampleRate_hz;

std::size_t sampleAt(double seconds) { return static_cast<std::size_t>(seconds * sampleRate); }

// Moments (seconds) where the signal crosses zero, between samples by straight line.
std::vector<double> crossings(const std::vector<float>& s, double from_s, double to_s) {
  std::vector<double> times;
  for (std::size_t i = std::max<std::size_t>(sampleAt(from_s), 1); i < std::min(sampleAt(to_s), s.size()); ++i) {
    if ((s[i - 1] > 0) == (s[i] > 0)) continue;
    double fraction = s[i - 1] / (s[i - 1] - s[i]);
    times.push_back((static_cast<double>(i) - 1 + fraction) / sampleRate);
  }
  return times;
}

// Half periods between the first and the last crossing of the stretch, over the time they take.
double pitch_hz(const std::vector<float>& s, double from_s, double to_s) {
  auto times = crossings(s, from_s, to_s);
  if (times.size() < 2) return 0;
  return static_cast<double>(times.size() - 1) / 2 / (times.back() - times.front());
}

float peak(const std::vector<float>& s, double from_s, double to_s) {
  float p = 0;
  for (std::size_t i = sampleAt(from_s); i < std::min(sampleAt(to_s), s.size()); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

// Strength of one frequency in the stretch (Hann-windowed single-bin transform).
double strength(const std::vector<float>& s, double from_s, double to_s, double frequency_hz) {
  std::size_t first = sampleAt(from_s), count = sampleAt(to_s) - first;
  double re = 0, im = 0;
  for (std::size_t i = 0; i < count; ++i) {
    double window = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(count));
    double angle = 2 * M_PI * frequency_hz * static_cast<double>(i) / sampleRate;
    re += window * s[first + i] * std::cos(angle);
    im -= window * s[first + i] * std::sin(angle);
  }
  return std::hypot(re, im);
}

// A console's speaker before any front end: what the console records for the calls made meanwhile.
struct RecordedSpeaker : ::testing::Test {
  console::Console con;
  const std::vector<SpeakerChange>& timeline() { return con.speaker.timeline; }
};

TEST(SpeakerRender, SteadyToneHasItsPitchAtAPleasantLevel) {
  for (std::uint32_t frequency : {100u, 1000u, 8000u}) {
    std::vector<SpeakerChange> timeline{{0, frequency}};
    auto samples = console::renderSpeakerTimeline(timeline, 0, 1'100'000);
    EXPECT_NEAR(pitch_hz(samples, 0.1, 1.1), frequency, frequency * 0.01) << frequency << " Hz";
    EXPECT_GT(peak(samples, 0.1, 1.1), 0.1f) << frequency << " Hz";
    EXPECT_LT(peak(samples, 0.1, 1.1), 0.4f) << frequency << " Hz";
  }
}

TEST(SpeakerRender, HighToneHasNoAliasWhistle) {
  // The timer's nearest count to 11000 Hz gives this tone; its 3rd, 5th and 7th harmonics lie
  // above half the sample rate and would fold back to these audible frequencies.
  const double tone_hz = static_cast<double>(console::speakerTimerClock_hz) / (console::speakerTimerClock_hz / 11000);
  std::vector<SpeakerChange> timeline{{0, 11000}};
  auto samples = console::renderSpeakerTimeline(timeline, 0, 600'000);
  double fundamental = strength(samples, 0.1, 0.6, tone_hz);
  for (int harmonic : {3, 5, 7}) {
    double folded_hz = std::abs(harmonic * tone_hz - sampleRate * std::round(harmonic * tone_hz / sampleRate));
    EXPECT_LT(strength(samples, 0.1, 0.6, folded_hz), fundamental * 0.01) << "harmonic " << harmonic;
  }
}

TEST(SpeakerRender, NoSoundSilencesAtOnce) {
  std::vector<SpeakerChange> timeline{{0, 1000}, {500'000, 0}};
  auto samples = console::renderSpeakerTimeline(timeline, 0, 1'000'000);
  EXPECT_GT(peak(samples, 0.49, 0.5), 0.1f);
  EXPECT_TRUE(crossings(samples, 0.502, 1.0).empty());
  EXPECT_LT(peak(samples, 0.52, 1.0), 1e-3f);  // what stays is the cone settling back
}

TEST(SpeakerRender, NewFrequencyWaitsForTheNextHalfPeriodEdge) {
  // 1000 Hz, then 500 Hz set a quarter period into a half period: that half period ends as it
  // began, the next ones are twice as long.
  std::vector<SpeakerChange> timeline{{0, 1000}, {10'250, 500}};
  auto samples = console::renderSpeakerTimeline(timeline, 0, 20'000);
  auto times = crossings(samples, 0.002, 0.02);
  auto firstAfterChange = std::find_if(times.begin(), times.end(), [](double t) { return t > 0.01025 + 0.0004; });
  ASSERT_TRUE(firstAfterChange > times.begin() + 1 && firstAfterChange + 2 < times.end());
  EXPECT_NEAR(firstAfterChange[-1] - firstAfterChange[-2], 0.0005, 3e-5);
  EXPECT_NEAR(firstAfterChange[0] - firstAfterChange[-1], 0.0005, 3e-5);
  EXPECT_NEAR(firstAfterChange[1] - firstAfterChange[0], 0.001, 3e-5);
  EXPECT_NEAR(firstAfterChange[2] - firstAfterChange[1], 0.001, 3e-5);
}

TEST(SpeakerRender, TimelineThatSkipsTimeKeepsTheWaveWhole) {
  auto renderer = console::makeSpeakerRenderer(0);
  std::vector<SpeakerChange> timeline{{0, 1000}};
  std::vector<float> samples(sampleAt(0.1));
  std::span<float> all(samples);
  console::renderSpeaker(renderer, timeline, all.first(sampleAt(0.05)));
  console::moveRenderPosition(renderer, 57'300);
  console::renderSpeaker(renderer, {}, all.subspan(sampleAt(0.05)));
  auto times = crossings(samples, 0.002, 0.1);
  ASSERT_GT(times.size(), 150u);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.0005, 3e-5) << i;
}

TEST(SpeakerRender, SilenceIsMeasuredAcrossMoves) {
  auto renderer = console::makeSpeakerRenderer(0);
  std::vector<SpeakerChange> timeline{{0, 1000}, {100'000, 0}};
  std::vector<float> samples(sampleAt(0.05));
  std::span<const SpeakerChange> ahead(timeline);
  ahead = ahead.subspan(console::renderSpeaker(renderer, ahead, samples));
  EXPECT_EQ(console::silence_us(renderer), 0u);
  ahead = ahead.subspan(console::renderSpeaker(renderer, ahead, samples));
  ahead = ahead.subspan(console::renderSpeaker(renderer, ahead, samples));
  EXPECT_TRUE(ahead.empty());
  EXPECT_NEAR(static_cast<double>(console::silence_us(renderer)), 50'000, 50);
  console::moveRenderPosition(renderer, 900'000);
  EXPECT_NEAR(static_cast<double>(console::silence_us(renderer)), 50'000, 50);
}

TEST_F(RecordedSpeaker, ToneOf18HzOrLessLeavesThePreviousToneSounding) {
  console::sound(con, 1000);
  console::sound(con, 18);
  console::sound(con, 1);
  std::vector<SpeakerChange> handMade = timeline();
  std::uint64_t start = handMade.front().time_us;
  // The renderer takes such values too, should a timeline hold them.
  handMade.push_back({start + 300'000, 18});
  handMade.push_back({start + 600'000, 7});
  auto samples = console::renderSpeakerTimeline(handMade, start, start + 1'100'000);
  EXPECT_NEAR(pitch_hz(samples, 0.1, 1.1), 1000, 10);
  EXPECT_EQ(timeline().size(), 1u);
}

struct Sweep {
  const char* name;
  int first_hz, last_hz, step_hz;
};

TEST_F(RecordedSpeaker, SweepLastsItsStepsTimesTheStepCostAndFollowsThePitch) {
  for (Sweep sweep : {Sweep{"placement", 1600, 11996, 4}, Sweep{"burst", 8999, 2000, -1}}) {
    console::delay(con, 100);  // room before the sweep
    con.speaker.timeline.clear();
    int steps = 0;
    for (int f = sweep.first_hz; sweep.step_hz > 0 ? f <= sweep.last_hz : f >= sweep.last_hz; f += sweep.step_hz) {
      console::sound(con, f);
      ++steps;
    }
    console::noSound(con);
    std::uint64_t start = timeline().front().time_us;
    double expected_s = steps * static_cast<double>(console::speakerChangeCost_us) / 1e6;
    ASSERT_EQ(timeline().back().time_us - start, steps * console::speakerChangeCost_us) << sweep.name;

    auto samples = console::renderSpeakerTimeline(timeline(), start - 10'000, timeline().back().time_us + 20'000);
    std::vector<std::size_t> loud;
    for (std::size_t i = 0; i < samples.size(); ++i)
      if (std::abs(samples[i]) > 0.01f) loud.push_back(i);
    ASSERT_FALSE(loud.empty()) << sweep.name;
    double heard_s = static_cast<double>(loud.back() - loud.front()) / sampleRate;
    EXPECT_NEAR(heard_s, expected_s, 0.0005) << sweep.name;

    // Each 5 ms of the sweep sounds at the pitch set in its middle.
    double begin_s = static_cast<double>(loud.front()) / sampleRate;
    for (double at = 0.005; at + 0.005 < expected_s; at += 0.005) {
      double setInTheMiddle = sweep.first_hz + sweep.step_hz * std::floor((at + 0.0025) / expected_s * steps);
      EXPECT_NEAR(pitch_hz(samples, begin_s + at, begin_s + at + 0.005), setInTheMiddle, setInTheMiddle * 0.05)
          << sweep.name << " at " << at * 1000 << " ms";
    }
  }
}

}  // namespace
