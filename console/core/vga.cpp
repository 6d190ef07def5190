/*
 * Supplies default text colours, resolves a colour number through the palette registers into the
 * colour table, and derives frame, retrace and blink state purely from a time in microseconds. The
 * timing functions share one frame numbering that starts at time 0, so they agree with each other
 * for the same moment.
 */
#include "console/core/vga.h"

namespace console {

Rgb defaultColourTableEntry(int index) {
  // EGA layout of the first 64 entries, repeated: bits 0-2 are two thirds of blue, green, red,
  // bits 3-5 one third of each.
  int i = index & 63;
  auto component = [i](int highBit, int lowBit) {
    // Entry 20 has bits 2 and 4 set, giving red 42, green 21, blue 0; both bits together give the
    // 6-bit maximum, 63.
    return static_cast<std::uint8_t>(((i >> highBit) & 1) * 42 + ((i >> lowBit) & 1) * 21);
  };
  return Rgb{component(2, 5), component(1, 4), component(0, 3)};
}

void loadTextModeDefaults(Vga& vga) {
  vga.paletteRegisters = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 256; ++i) vga.colourTable[i] = defaultColourTableEntry(i);
}

Rgb colourOfNumber(const Vga& vga, int colourNumber) {
  return vga.colourTable[vga.paletteRegisters[colourNumber & 15]];
}

Rgb8 toRgb8(Rgb c) {
  // Repeating the top two bits at the bottom stretches the range fully: 63 becomes 255 and 42
  // becomes 170.
  auto widen = [](std::uint8_t v) { return static_cast<std::uint8_t>(((v & 63) << 2) | ((v & 63) >> 4)); };
  return Rgb8{widen(c.red), widen(c.green), widen(c.blue)};
}

std::uint64_t frameIndexAt(std::uint64_t time_us) { return time_us * framesPerSecond / 1'000'000; }

std::uint64_t frameStart_us(std::uint64_t frameIndex) {
  // Rounding up makes this the first whole microsecond that frameIndexAt assigns to the frame;
  // rounding down could land in the previous one.
  return (frameIndex * 1'000'000 + framesPerSecond - 1) / framesPerSecond;
}

bool retraceInProgress(std::uint64_t time_us) {
  return time_us < frameStart_us(frameIndexAt(time_us)) + retraceDuration_us;
}

bool blinkPhaseVisible(std::uint64_t time_us) { return (frameIndexAt(time_us) / blinkFrames) % 2 == 0; }

}  // namespace console
