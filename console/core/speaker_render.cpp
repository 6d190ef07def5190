/*
 * Turns timed frequency changes into filtered samples, block by block, with the renderer's state
 * carrying the wave from one call to the next. Within a block, each change is converted to a timer
 * tick, the square-wave edges before it are run, and then it is applied; the remaining edges
 * follow. Each level change adds a band-limited step to a pending buffer, which is finally summed
 * and filtered into output. Changes must arrive in time order, and those beyond the rendered
 * stretch are left for the caller to pass again.
 */
#include "console/core/speaker_render.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace console {

namespace {

constexpr std::uint64_t microsecondsPerSecond = 1'000'000;
constexpr std::uint64_t sampleRate = speakerSampleRate_hz;
constexpr std::uint64_t timerClock = speakerTimerClock_hz;
constexpr int stepPhases = 256;             // sub-sample positions of a step
constexpr double stepCutoff = 0.45;         // of the sample rate: 21.6 kHz, stop band from about 26 kHz
constexpr double speakerLowPass_hz = 5000;  // the small cone's treble roll-off
constexpr double speakerHighPass_hz = 20;   // nor does it move air below this: the speaker clicks
// Above the 16-bit range the timer would only whistle inaudibly; the floor bounds the edges per second.
constexpr std::uint32_t smallestDivisor = 18;
constexpr std::uint32_t largestDivisor = 65535;

// One row per sub-sample phase: the band-limited impulse whose running sum is the step.
using StepTable = std::array<std::array<double, speakerStepTaps>, stepPhases>;

StepTable makeStepTable() {
  StepTable table{};
  constexpr double half = speakerStepTaps / 2.0;
  for (int phase = 0; phase < stepPhases; ++phase) {
    double sum = 0;
    for (int tap = 0; tap < speakerStepTaps; ++tap) {
      // The row's centre lies half the tap count after the step's index, plus the phase fraction:
      // phase 128 puts it at 16.5 samples. This shift is the fixed delay that leaves room for the
      // part of the impulse before its centre.
      double x = tap - half - static_cast<double>(phase) / stepPhases;
      double window = 0;
      if (std::abs(x) < half) {
        double w = std::numbers::pi * x / half;
        window = 0.42 + 0.5 * std::cos(w) + 0.08 * std::cos(2 * w);  // Blackman
      }
      double u = 2 * stepCutoff * x;
      double sinc = u == 0 ? 1.0 : std::sin(std::numbers::pi * u) / (std::numbers::pi * u);
      table[phase][tap] = window * sinc;
      sum += table[phase][tap];
    }
    for (double& v : table[phase]) v /= sum;  // every step settles exactly at its height
  }
  return table;
}

const StepTable& stepTable() {
  static const StepTable table = makeStepTable();
  return table;
}

std::uint64_t tickOfTime(std::uint64_t time_us) {
  // Whole seconds and the rest are scaled apart so that the product of a long time and the clock
  // rate does not overflow. 1,500,000 us gives 1,193,182 + 596,591 = 1,789,773 ticks; fractions
  // are cut off.
  return time_us / microsecondsPerSecond * timerClock +
         time_us % microsecondsPerSecond * timerClock / microsecondsPerSecond;
}

std::uint64_t timeOfTick(std::uint64_t tick) {
  return tick / timerClock * microsecondsPerSecond + tick % timerClock * microsecondsPerSecond / timerClock;
}

std::uint64_t tickOfSample(const SpeakerRenderer& r, std::uint64_t sample) {
  // Counting from the origin instead of adding a rounded step per sample keeps rounding errors
  // from piling up. One sample is about 24.86 ticks, so sample 48 lies 1193 ticks after the
  // origin.
  return r.originTick + sample / sampleRate * timerClock + sample % sampleRate * timerClock / sampleRate;
}

std::uint64_t currentTick(const SpeakerRenderer& r) { return tickOfSample(r, r.samplesSinceOrigin); }

std::uint32_t divisorFor(std::uint32_t frequency_hz) {
  // 440 Hz gives 1,193,182 / 440 = 2711 after truncation. The frequency must not be 0; applyChange
  // handles silence before calling this.
  return std::clamp(static_cast<std::uint32_t>(timerClock / frequency_hz), smallestDivisor, largestDivisor);
}

// Square-wave mode: an odd count stays high one tick longer than low.
std::uint64_t halfPeriodTicks(std::uint32_t divisor, int output) {
  // A divisor of 2711 gives 1356 ticks high and 1355 low, which add up to the full period.
  return output > 0 ? (divisor + 1) / 2 : divisor / 2;
}

// Moves the speaker to `newLevel` at `tick` with a band-limited step.
void stepTo(SpeakerRenderer& r, std::uint64_t tick, double newLevel) {
  double height = newLevel - r.level;
  if (height == 0) return;
  r.level = newLevel;
  std::uint64_t sinceOrigin = tick > r.originTick ? tick - r.originTick : 0;
  // Integer remainders keep the sub-sample position exact until the phase is rounded. For 1000
  // ticks, 48,000,000 / 1,193,182 gives sample 40 with 272,720 left, and that remainder times 256
  // rounds to phase 59.
  std::uint64_t scaledRest = sinceOrigin % timerClock * sampleRate;
  std::uint64_t whole = sinceOrigin / timerClock * sampleRate + scaledRest / timerClock;
  std::uint64_t phaseNumerator = scaledRest % timerClock * stepPhases;
  std::size_t index = 0;
  std::size_t phase = 0;
  // A step due before the next sample to be emitted can no longer be placed exactly, so it goes to
  // index 0, phase 0.
  if (whole >= r.samplesSinceOrigin) {
    index = static_cast<std::size_t>(whole - r.samplesSinceOrigin);
    phase = static_cast<std::size_t>((phaseNumerator + timerClock / 2) / timerClock);
    // Rounding up to a full 256 phases means the start of the next sample, as the table has no
    // such row.
    if (phase == stepPhases) ++index, phase = 0;
  }
  index = std::min(index, speakerRenderBlock);  // never past the block being rendered
  const auto& row = stepTable()[phase];
  // Overlapping steps simply add up. The highest index is 512 + 31 = 543, inside the 545-entry
  // buffer; taps beyond the current block wait there for later samples.
  for (int tap = 0; tap < speakerStepTaps; ++tap) r.pendingSteps[index + tap] += height * row[tap];
}

// Runs the timer channel up to (not including) `tick`.
void runEdgesBefore(SpeakerRenderer& r, std::uint64_t tick) {
  while (r.sounding && r.nextEdgeTick < tick) {
    r.timerOutput = -r.timerOutput;
    stepTo(r, r.nextEdgeTick, r.timerOutput);
    // The written divisor is loaded only at an edge, so a frequency change never cuts a
    // half-period short.
    r.divisorInUse = r.divisorWritten;
    r.nextEdgeTick += halfPeriodTicks(r.divisorInUse, r.timerOutput);
  }
}

void applyChange(SpeakerRenderer& r, std::uint64_t tick, std::uint32_t frequency_hz) {
  if (frequency_hz == 0) {
    // Repeated silence keeps the first moment, so the measured silence is not restarted.
    if (r.sounding) r.silentSinceTick = tick;
    r.sounding = false;
    stepTo(r, tick, 0);
    return;
  }
  if (frequency_hz <= 18) return;  // below the timer's range: the speaker goes on as it was
  r.divisorWritten = divisorFor(frequency_hz);
  if (r.sounding) return;  // the running half-period ends first
  r.sounding = true;
  r.timerOutput = 1;
  r.divisorInUse = r.divisorWritten;
  // Sound begins with a full high half-period, whatever the output was before the silence.
  r.nextEdgeTick = tick + halfPeriodTicks(r.divisorInUse, r.timerOutput);
  stepTo(r, tick, 1);
}

void emitSamples(SpeakerRenderer& r, std::span<float> out) {
  static const double lowPassGain = 1 - std::exp(-2 * std::numbers::pi * speakerLowPass_hz / sampleRate);
  static const double highPassPole = std::exp(-2 * std::numbers::pi * speakerHighPass_hz / sampleRate);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Summing the impulses yields the square wave. The integrator and filter values persist
    // between blocks, so block borders leave no jump.
    r.integrator += r.pendingSteps[i];
    r.lowPass += lowPassGain * (r.integrator * speakerAmplitude - r.lowPass);
    r.highPassOut = highPassPole * (r.highPassOut + r.lowPass - r.highPassIn);
    r.highPassIn = r.lowPass;
    out[i] = static_cast<float>(r.highPassOut);
  }
  // Unused taps move to the front to line up with the next sample, and the freed end is zeroed so
  // old steps are not added twice. After a block of 100, entry 100 becomes entry 0.
  auto rest = std::copy(r.pendingSteps.begin() + static_cast<std::ptrdiff_t>(out.size()), r.pendingSteps.end(),
                        r.pendingSteps.begin());
  std::fill(rest, r.pendingSteps.end(), 0.0);
  r.samplesSinceOrigin += out.size();
}

}  // namespace

SpeakerRenderer makeSpeakerRenderer(std::uint64_t start_us) {
  SpeakerRenderer r;
  r.originTick = tickOfTime(start_us);
  r.lastEventTick = r.originTick;
  r.silentSinceTick = r.originTick;
  return r;
}

std::uint64_t renderPosition_us(const SpeakerRenderer& r) { return timeOfTick(currentTick(r)); }

std::uint64_t silence_us(const SpeakerRenderer& r) {
  std::uint64_t now = currentTick(r);
  // The comparison guards the unsigned subtraction against wrapping.
  return r.sounding || now < r.silentSinceTick ? 0 : timeOfTick(now - r.silentSinceTick);
}

std::size_t renderSpeaker(SpeakerRenderer& r, std::span<const SpeakerChange> changes, std::span<float> out) {
  std::size_t taken = 0;
  while (!out.empty()) {
    // A request for 1200 samples is worked through as 512, 512 and 176.
    std::span<float> block = out.first(std::min(out.size(), speakerRenderBlock));
    std::uint64_t endTick = tickOfSample(r, r.samplesSinceOrigin + block.size());
    for (; taken < changes.size(); ++taken) {
      // A late change is moved up to the render position, and none may precede the one before it.
      std::uint64_t tick = std::max({tickOfTime(changes[taken].time_us), r.lastEventTick, currentTick(r)});
      if (tick >= endTick) break;
      // An edge exactly on the change's tick is not run yet, so a new frequency already counts for
      // it and silence cancels it.
      runEdgesBefore(r, tick);
      applyChange(r, tick, changes[taken].frequency_hz);
      r.lastEventTick = tick;
    }
    runEdgesBefore(r, endTick);
    emitSamples(r, block);
    out = out.subspan(block.size());
  }
  return taken;
}

void moveRenderPosition(SpeakerRenderer& r, std::uint64_t time_us) {
  std::uint64_t from = currentTick(r);
  std::uint64_t to = tickOfTime(time_us);
  // The running half-period keeps what is left of it.
  if (r.sounding) r.nextEdgeTick = (r.nextEdgeTick > from ? r.nextEdgeTick - from : 0) + to;
  // The length of the silence is preserved, not its start: moving from tick 5000 to 9000 with
  // silence since 3000 sets the start to 7000. It stops at 0 when the target is too early.
  std::uint64_t silentFor = from > r.silentSinceTick ? from - r.silentSinceTick : 0;
  r.silentSinceTick = to > silentFor ? to - silentFor : 0;
  r.originTick = to;
  r.samplesSinceOrigin = 0;
  // Without this, a move backwards would hold later changes back until the old tick. Pending steps
  // and filter state stay untouched, so the waveform continues.
  r.lastEventTick = to;
}

std::vector<float> renderSpeakerTimeline(std::span<const SpeakerChange> timeline, std::uint64_t start_us,
                                         std::uint64_t end_us) {
  std::uint64_t duration_us = end_us > start_us ? end_us - start_us : 0;
  // The count is rounded down, 1000 us giving 48 samples, and an end at or before the start gives
  // an empty result.
  std::vector<float> samples(static_cast<std::size_t>(duration_us * sampleRate / microsecondsPerSecond));
  SpeakerRenderer renderer = makeSpeakerRenderer(start_us);
  // Changes before start_us are all applied at the first sample, so the stretch opens with the
  // tone they leave behind.
  renderSpeaker(renderer, timeline, samples);
  return samples;
}

}  // namespace console
