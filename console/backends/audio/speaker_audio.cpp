#include "console/backends/audio/speaker_audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <vector>

#include "console/backends/host/real_clock.h"
#include "console/core/speaker_render.h"

namespace console {

namespace {

constexpr std::size_t queueCapacity = 1 << 16;
constexpr int deviceBlock_samples = 480;     // 10 ms; the disk driver paces in whole milliseconds
constexpr std::int64_t farOff_us = 500'000;  // beyond this behind, skip ahead even through a tone
constexpr std::int64_t driftTolerance_us = 5'000;
constexpr std::uint64_t keptSilence_us = 200'000;  // longer than any pause inside a sound effect
constexpr std::int64_t futureMargin_us = 5'000;    // never render closer than this to the machine's now
constexpr std::int64_t driftStepsPerBlock = 50;    // drift is worked off at 2 % of the blocks' time

enum DeviceState : int { waitingForTone, opening, playing, closed };

struct SpeakerAudio {
  std::atomic<int> state{waitingForTone};
  // Changes on their way from the program to the audio thread: one writer, one reader.
  std::vector<SpeakerChange> queue = std::vector<SpeakerChange>(queueCapacity);
  std::atomic<std::uint64_t> written{0};
  std::atomic<std::uint64_t> read{0};
  std::atomic<bool> overflowed{false};
  std::atomic<std::uint32_t> latestFrequency_hz{0};
  std::atomic<std::int64_t> clockOffset_us{0};  // monotonic clock minus the machine's clock
  SDL_AudioDeviceID device = 0;
  // Owned by the audio thread.
  bool rendering = false;
  SpeakerRenderer renderer;
  StreamPacing pacing;
  std::vector<SpeakerChange> pending;
  std::vector<float> block;
};

// Sound libraries print their probing to standard error, which is the game's screen.
struct QuietStandardError {
  int saved = -1;
  QuietStandardError() {
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved >= 0) ::dup2(null, 2);
    ::close(null);
  }
  ~QuietStandardError() {
    if (saved < 0) return;
    ::dup2(saved, 2);
    ::close(saved);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
};

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void ignoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

void enqueue(SpeakerAudio& a, const SpeakerChange& change) {
  std::uint64_t w = a.written.load(std::memory_order_relaxed);
  if (w - a.read.load(std::memory_order_acquire) >= queueCapacity) {
    a.overflowed.store(true);
    return;
  }
  a.queue[w % queueCapacity] = change;
  a.written.store(w + 1, std::memory_order_release);
}

void takeQueuedChanges(SpeakerAudio& a) {
  std::uint64_t r = a.read.load(std::memory_order_relaxed);
  std::uint64_t w = a.written.load(std::memory_order_acquire);
  for (; r < w; ++r) a.pending.push_back(a.queue[r % queueCapacity]);
  a.read.store(w, std::memory_order_release);
  if (a.overflowed.exchange(false)) {
    // Changes were lost while the audio thread stood still: go on from the speaker's latest state.
    a.pending.assign(1, SpeakerChange{0, a.latestFrequency_hz.load()});
  }
}

// The first block starts where the first tone was set, so a device that took a while to open
// still plays it from its beginning.
void startRendering(SpeakerAudio& a, std::int64_t target_us) {
  std::int64_t start_us = target_us;
  if (!a.pending.empty())
    start_us = std::clamp(static_cast<std::int64_t>(a.pending.front().time_us), target_us - farOff_us, target_us);
  a.renderer = makeSpeakerRenderer(static_cast<std::uint64_t>(std::max<std::int64_t>(start_us, 0)));
  a.rendering = true;
}

void keepPace(SpeakerAudio& a, std::int64_t target_us, std::int64_t block_us) {
  std::int64_t position_us = static_cast<std::int64_t>(renderPosition_us(a.renderer));
  // Pauses of the program's own are heard whole; only a longer silence gives up time.
  bool silentAhead = silence_us(a.renderer) >= keptSilence_us &&
                     (a.pending.empty() || static_cast<std::int64_t>(a.pending.front().time_us) >= target_us);
  std::int64_t move_us = pacingCorrection_us(a.pacing, target_us - position_us, block_us, silentAhead);
  if (move_us != 0)
    moveRenderPosition(a.renderer, static_cast<std::uint64_t>(std::max<std::int64_t>(position_us + move_us, 0)));
}

void fillDeviceBuffer(void* userdata, Uint8* stream, int length) {
  SpeakerAudio& a = *static_cast<SpeakerAudio*>(userdata);
  std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
  takeQueuedChanges(a);
  std::int64_t machineNow_us = static_cast<std::int64_t>(monotonic_us()) - a.clockOffset_us.load();
  std::int64_t target_us = std::max<std::int64_t>(machineNow_us - static_cast<std::int64_t>(speakerAudioLatency_us), 0);
  if (!a.rendering) startRendering(a, target_us);
  keepPace(a, target_us, static_cast<std::int64_t>(count) * 1'000'000 / speakerSampleRate_hz);

  a.block.resize(count);
  std::size_t taken = renderSpeaker(a.renderer, a.pending, a.block);
  a.pending.erase(a.pending.begin(), a.pending.begin() + static_cast<std::ptrdiff_t>(taken));
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(a.block[i], -1.0f, 1.0f) * 32767.0f));
}

void closeDevice(SpeakerAudio& a) {
  QuietStandardError quiet;
  SDL_CloseAudioDevice(a.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void* openDevice(void* userdata) {
  SpeakerAudio& a = *static_cast<SpeakerAudio*>(userdata);
  snd_lib_error_set_handler(ignoreAlsaMessage);
  SDL_LogSetOutputFunction(ignoreSdlLog, nullptr);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // breaks and stops belong to the console
  SDL_AudioDeviceID device = 0;
  {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec wanted{};
      wanted.freq = speakerSampleRate_hz;
      wanted.format = AUDIO_S16SYS;
      wanted.channels = 1;
      wanted.samples = deviceBlock_samples;
      wanted.callback = fillDeviceBuffer;
      wanted.userdata = &a;
      device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
      if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (device == 0) {
    a.state.store(closed);
    return nullptr;
  }
  a.device = device;
  int expected = opening;
  if (!a.state.compare_exchange_strong(expected, playing)) {
    closeDevice(a);  // the program ended while the device opened
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return nullptr;
}

// Opening can take a while (sound servers, probing): it happens beside the program, which goes on.
void startOpening(SpeakerAudio& a) {
  a.state.store(opening);
  // The console's signals (break, stop, resize) must reach the program's thread, so that its
  // waits wake up; the audio threads, started from this one, inherit the mask.
  sigset_t asynchronous, previous;
  sigfillset(&asynchronous);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&asynchronous, fault);
  pthread_sigmask(SIG_BLOCK, &asynchronous, &previous);
  pthread_t thread;
  if (pthread_create(&thread, nullptr, openDevice, &a) == 0)
    pthread_detach(thread);
  else
    a.state.store(closed);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void play(SpeakerAudio& a, const SpeakerChange& change) {
  int state = a.state.load();
  if (state == closed) return;
  if (state == waitingForTone) {
    if (change.frequency_hz == 0) return;
    startOpening(a);
  }
  a.clockOffset_us.store(static_cast<std::int64_t>(monotonic_us()) - static_cast<std::int64_t>(change.time_us));
  a.latestFrequency_hz.store(change.frequency_hz);
  enqueue(a, change);
}

struct SpeakerAudioSink final : AudioSink {
  SpeakerAudio audio;
  SpeakerAudioSink() {
    audio.pending.reserve(queueCapacity + 1);
    audio.block.reserve(speakerRenderBlock);
  }
  void speakerChanged(const SpeakerChange& change) override { play(audio, change); }
  void close() override {
    if (audio.state.exchange(closed) == playing) closeDevice(audio);
  }
};

}  // namespace

AudioSink& speakerAudio() {
  static SpeakerAudioSink* sink = new SpeakerAudioSink;  // never freed: the device's thread may outlive main
  return *sink;
}

std::int64_t pacingCorrection_us(StreamPacing& pacing, std::int64_t lag_us, std::int64_t block_us, bool silentAhead) {
  std::int64_t nearestToNow_us = static_cast<std::int64_t>(speakerAudioLatency_us) - block_us - futureMargin_us;
  bool skipSilence = silentAhead && std::abs(lag_us) > driftTolerance_us;
  if (skipSilence || lag_us > farOff_us || lag_us < -nearestToNow_us) {
    pacing.smoothedLag_us = 0;
    return lag_us;
  }
  pacing.smoothedLag_us += 0.1 * (static_cast<double>(lag_us) - pacing.smoothedLag_us);
  if (std::abs(pacing.smoothedLag_us) <= driftTolerance_us) return 0;
  std::int64_t step = std::max<std::int64_t>(block_us / driftStepsPerBlock, 1);
  std::int64_t move = pacing.smoothedLag_us > 0 ? step : -step;
  pacing.smoothedLag_us -= static_cast<double>(move);
  return move;
}

}  // namespace console
