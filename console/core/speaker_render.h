// The PC speaker as sound: the speaker timeline turned into 48 kHz samples. Pure: no device, no
// clock. The timer channel is modelled at its own 1.19 MHz clock in square-wave mode, so a new
// frequency takes effect at the next half-period edge and a fast sweep stays one smooth wave.
// Edges are placed as band-limited steps (no aliasing whistle on high sweeps), then a gentle
// low-pass stands for the small speaker.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/core/devices.h"

namespace console {

constexpr int speakerSampleRate_hz = 48000;
constexpr std::uint64_t speakerTimerClock_hz = 1'193'182;  // the PC's timer input clock
constexpr float speakerAmplitude = 0.25f;                  // square wave peak, about -12 dBFS

// Width of one band-limited step, in samples; the sound comes out half of it late.
constexpr int speakerStepTaps = 32;
// Samples worked on at a time; longer stretches are rendered in pieces.
constexpr std::size_t speakerRenderBlock = 512;

struct SpeakerRenderer {
  // Where the sample clock stands on the timeline, in timer ticks.
  std::uint64_t originTick = 0;  // tick of sample 0 since the last anchoring
  std::uint64_t samplesSinceOrigin = 0;
  std::uint64_t lastEventTick = 0;  // changes are taken in order, never before this
  // The timer channel and the speaker gate.
  bool sounding = false;
  int timerOutput = 1;  // +1 high, -1 low
  std::uint32_t divisorInUse = 0;
  std::uint32_t divisorWritten = 0;  // loaded at the next edge
  std::uint64_t nextEdgeTick = 0;
  std::uint64_t silentSinceTick = 0;
  // Band-limited steps not yet summed, from the next sample on.
  double level = 0;  // where the steps placed so far settle
  std::array<double, speakerRenderBlock + speakerStepTaps + 1> pendingSteps{};
  double integrator = 0;
  double lowPass = 0;
  double highPassIn = 0, highPassOut = 0;
};

SpeakerRenderer makeSpeakerRenderer(std::uint64_t start_us);

// The timeline moment of the next sample.
std::uint64_t renderPosition_us(const SpeakerRenderer& renderer);

// How long the speaker has been off at the render position; 0 while it sounds.
std::uint64_t silence_us(const SpeakerRenderer& renderer);

// Renders out.size() samples from the render position on. `changes` are the next changes in
// timeline order; those that fall before the end of these samples are taken (any before the
// render position count as happening at it). Returns how many were taken.
std::size_t renderSpeaker(SpeakerRenderer& renderer, std::span<const SpeakerChange> changes, std::span<float> out);

// Gives the next sample another timeline moment. The wave goes on without a break: only the
// moments at which later changes are heard move.
void moveRenderPosition(SpeakerRenderer& renderer, std::uint64_t time_us);

// A whole stretch of a timeline as samples, from start_us (inclusive) to end_us.
std::vector<float> renderSpeakerTimeline(std::span<const SpeakerChange> timeline, std::uint64_t start_us,
                                         std::uint64_t end_us);

}  // namespace console
