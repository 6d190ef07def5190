// Speaker, clock, VGA palette and random numbers of the public console interface.
#include "console/console_state.h"

namespace console {

namespace {
// The cost is spent before the clock is read, so the recorded moment lies after it. The audio sink
// is optional and is handed the timeline's last entry.
void changeSpeaker(Console& m, std::uint32_t frequency_hz) {
  spendTime(m, speakerChangeCost_us);
  recordSpeakerChange(m.speaker, m.frontend.clock->now_us(), frequency_hz);
  if (m.frontend.audio) m.frontend.audio->speakerChanged(m.speaker.timeline.back());
}
}  // namespace

void spendTime(Console& m, std::uint64_t duration_us) {
  if (!m.frontend.clock->spend_us(duration_us)) return;
  // A busy program is seen at the frame rate, like a waiting one.
  m.frontend.display->present(m, false);
  m.frontend.clock->settleOwedTime();
}

// The clock is checked again after each wake-up, since input or a due redraw can end the wait
// early. Pending signals come first and may leave by throwing ProgramExit.
void sleepUntil_us(Console& m, std::uint64_t time_us) {
  for (;;) {
    handlePendingSignals(m);
    if (m.frontend.clock->now_us() >= time_us) return;
    // Settling may have moved the clock, so the target is tested again before any wait.
    if (m.frontend.clock->settleOwedTime()) continue;
    std::uint64_t wake_us = time_us;
    std::uint64_t redraw_us = m.frontend.display->nextWakeUp_us(m);
    // A redraw time of 0 means none is due; otherwise the earlier of redraw and target ends the
    // wait.
    if (redraw_us && redraw_us < wake_us) wake_us = redraw_us;
    m.frontend.input->waitForInput(m, wake_us);  // input arriving meanwhile is taken into the queues
    m.frontend.display->present(m, false);       // what changed before the wait is shown during it
  }
}

// The test also keeps negative values from the unsigned cast. Silence, frequency 0, comes only
// from noSound.
void sound(Console& m, int frequency_hz) {
  if (frequency_hz <= 18) return;
  changeSpeaker(m, static_cast<std::uint32_t>(frequency_hz));
}

void noSound(Console& m) { changeSpeaker(m, 0); }

void delay(Console& m, int delay_ms) {
  handlePendingSignals(m);
  // The end is fixed before drawing, so drawing time counts towards the delay. Negative delays
  // become 0, and the 64-bit cast comes before the multiplication, which would overflow an int at
  // 3,000,000 ms.
  std::uint64_t until = m.frontend.clock->now_us() + static_cast<std::uint64_t>(delay_ms > 0 ? delay_ms : 0) * 1000;
  ++m.waits;
  m.frontend.display->present(m, false);
  sleepUntil_us(m, until);
}

// Repeated calls within one retrace return at once, until keyPressed, readKey or mouseRead clears
// retraceReached; the next call then waits for a new frame.
void waitVerticalRetrace(Console& m) {
  handlePendingSignals(m);
  std::uint64_t now = m.frontend.clock->now_us();
  std::uint64_t frame = frameIndexAt(now);
  bool seenThisFrame = m.retraceFrame == frame;
  if (seenThisFrame && m.retraceReached) return;
  m.retraceReached = true;
  if (!seenThisFrame && retraceInProgress(now)) {
    m.retraceFrame = frame;
    return;
  }
  // Called in frame 7 outside the retrace, this notes frame 8 and sleeps until it starts; a second
  // call in frame 8 then finds it already seen.
  m.retraceFrame = frame + 1;
  ++m.waits;
  m.frontend.display->present(m, false);
  sleepUntil_us(m, frameStart_us(frame + 1));
}

// The remainder wraps at midnight: a start at noon plus 13 hours gives 90,000,000 ms, which
// becomes 3,600,000, or 01:00.
long long millisecondsOfDay(Console& m) {
  long long ms = m.frontend.clock->startMillisecondsOfDay() + static_cast<long long>(m.frontend.clock->now_us() / 1000);
  return ms % (24LL * 3600 * 1000);
}

// 45,296,789 ms splits into 12:34:56 and 78 hundredths.
TimeOfDay timeOfDay(Console& m) {
  long long ms = millisecondsOfDay(m);
  return TimeOfDay{static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                   static_cast<int>(ms / 10 % 100)};
}

void setPaletteRegister(Console& m, int reg, int value) {
  if (reg < 0 || reg > 15) return;
  m.vga.paletteRegisters[reg] = static_cast<std::uint8_t>(value);
  ++m.screen.revision;
}
int paletteRegister(Console& m, int reg) { return reg < 0 || reg > 15 ? 0 : m.vga.paletteRegisters[reg]; }

Rgb readDacEntry(Console& m, int index) { return m.vga.colourTable[index & 255]; }
// The index wraps (256 is entry 0) and each colour part keeps its low six bits, so 64 becomes 0.
void writeDacEntry(Console& m, int index, Rgb rgb) {
  m.vga.colourTable[index & 255] =
      Rgb{static_cast<std::uint8_t>(rgb.red & 63), static_cast<std::uint8_t>(rgb.green & 63),
          static_cast<std::uint8_t>(rgb.blue & 63)};
  ++m.screen.revision;
}

// xorshift64*: small, fast and good enough for dice.
void randomSeed(Console& m, std::uint32_t seed) { m.randomState = (static_cast<std::uint64_t>(seed) << 1) | 1; }

void randomize(Console& m) {
  TimeOfDay t = timeOfDay(m);
  randomSeed(m, static_cast<std::uint32_t>(secondsOfDay(t) * 100 + t.hundredth));
}

namespace {
// The state must not be 0, or it would stay 0 for good; randomSeed ensures this by setting the
// lowest bit. The multiplied result is not stored back.
std::uint64_t nextRandom(Console& m) {
  std::uint64_t& x = m.randomState;
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  return x * 0x2545F4914F6CDD1Dull;
}
}  // namespace

// Uses the upper 32 bits: 20 with n = 6 gives 2. An n of 0 or less gives 0 without advancing the
// state.
int random(Console& m, int n) {
  if (n <= 0) return 0;
  return static_cast<int>((nextRandom(m) >> 32) % static_cast<std::uint64_t>(n));
}

// 53 bits, as many as a double holds exactly, are divided by 2^53, so the result stays below 1.
double randomReal(Console& m) { return static_cast<double>(nextRandom(m) >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace console
