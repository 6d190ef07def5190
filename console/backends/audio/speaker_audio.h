// The speaker heard on the sound device. The device opens in the background at the first tone;
// an audio thread renders the timeline a fixed latency behind the machine's clock, so the
// program never waits for it and keeps the same pace with or without a device.
#pragma once
#include <cstdint>

#include "console/backends/backend.h"

namespace console {

// The sound device's sink, made at the first call and kept for the life of the process: the
// device's thread may outlive main. A program hands it to start to be heard.
AudioSink& speakerAudio();

// How far the sound runs behind the program: room for bursts of changes and a late audio thread.
constexpr std::uint64_t speakerAudioLatency_us = 40'000;

// Keeps the render position `speakerAudioLatency_us` behind the machine's clock although the
// device's clock drifts, its thread runs late or in bursts, it opened late, or the process was
// stopped. Stretches of silence absorb the corrections where they can, so tones keep their length.
struct StreamPacing {
  double smoothedLag_us = 0;
};
// lag_us: where the render position should be minus where it is, before a block of block_us.
// silentAhead: the speaker has been off a good while and stays off up to where the position
// should be, so moving there skips nothing audible.
// Returns how far to move the render position.
std::int64_t pacingCorrection_us(StreamPacing& pacing, std::int64_t lag_us, std::int64_t block_us, bool silentAhead);

}  // namespace console
