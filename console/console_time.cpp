// Speaker, clock, VGA palette and random numbers of the public console interface.
#include "console/audio_output.h"
#include "console/machine.h"

namespace console {

void sound(int frequency_hz) {
  if (frequency_hz <= 18) return;
  Machine& m = machine();
  m.backend->spend_us(speakerChangeCost_us);
  recordSpeakerChange(m.speaker, m.backend->now_us(), static_cast<std::uint32_t>(frequency_hz));
  playSpeakerChange(m.speaker.timeline.back());
}

void noSound() {
  Machine& m = machine();
  m.backend->spend_us(speakerChangeCost_us);
  recordSpeakerChange(m.speaker, m.backend->now_us(), 0);
  playSpeakerChange(m.speaker.timeline.back());
}

void delay(int delay_ms) {
  Machine& m = machine();
  handlePendingSignals();
  std::uint64_t until = m.backend->now_us() + static_cast<std::uint64_t>(delay_ms > 0 ? delay_ms : 0) * 1000;
  ++m.waits;
  m.backend->present(m, false);
  m.backend->sleepUntil(m, until);
}

void waitVerticalRetrace() {
  Machine& m = machine();
  handlePendingSignals();
  std::uint64_t now = m.backend->now_us();
  std::uint64_t frame = frameIndexAt(now);
  bool seenThisFrame = m.retraceFrame == frame;
  if (seenThisFrame && m.retraceReached) return;
  m.retraceReached = true;
  if (!seenThisFrame && retraceInProgress(now)) {
    m.retraceFrame = frame;
    return;
  }
  m.retraceFrame = frame + 1;
  ++m.waits;
  m.backend->present(m, false);
  m.backend->sleepUntil(m, frameStart_us(frame + 1));
}

long long millisecondsOfDay() {
  Machine& m = machine();
  long long ms = m.backend->startMillisecondsOfDay() + static_cast<long long>(m.backend->now_us() / 1000);
  return ms % (24LL * 3600 * 1000);
}

TimeOfDay timeOfDay() {
  long long ms = millisecondsOfDay();
  return TimeOfDay{static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                   static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
}

void setPaletteRegister(int reg, int value) {
  if (reg < 0 || reg > 15) return;
  machine().vga.paletteRegisters[reg] = static_cast<std::uint8_t>(value);
  ++machine().screen.revision;
}
int paletteRegister(int reg) { return reg < 0 || reg > 15 ? 0 : machine().vga.paletteRegisters[reg]; }

Rgb readDacEntry(int index) { return machine().vga.colourTable[index & 255]; }
void writeDacEntry(int index, Rgb rgb) {
  machine().vga.colourTable[index & 255] = Rgb{static_cast<std::uint8_t>(rgb.red & 63),
                                               static_cast<std::uint8_t>(rgb.green & 63),
                                               static_cast<std::uint8_t>(rgb.blue & 63)};
  ++machine().screen.revision;
}

// xorshift64*: small, fast and good enough for dice.
void randomSeed(std::uint32_t seed) { machine().randomState = (static_cast<std::uint64_t>(seed) << 1) | 1; }

void randomize() {
  TimeOfDay t = timeOfDay();
  randomSeed(static_cast<std::uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredth));
}

namespace {
std::uint64_t nextRandom() {
  std::uint64_t& x = machine().randomState;
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  return x * 0x2545F4914F6CDD1Dull;
}
}  // namespace

int random(int n) {
  if (n <= 0) return 0;
  return static_cast<int>((nextRandom() >> 32) % static_cast<std::uint64_t>(n));
}

double randomReal() { return static_cast<double>(nextRandom() >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace console
