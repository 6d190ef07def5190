// The VGA adapter's colour path (attribute -> palette register -> colour table) and its 70 Hz
// frame timing. Pure: no I/O.
#pragma once
#include <array>
#include <cstdint>

#include "console/core/text_mode.h"

namespace console {

struct Vga {
  std::array<std::uint8_t, 16> paletteRegisters{};
  std::array<Rgb, 256> colourTable{};  // 6-bit components, the DAC
};

// The values a text mode set loads: palette registers 0-5, 20, 7, 56-63 and the EGA-compatible table.
void loadTextModeDefaults(Vga& vga);
Rgb defaultColourTableEntry(int index);

// The colour table entry shown for colour number 0..15.
Rgb colourOfNumber(const Vga& vga, int colourNumber);

struct Rgb8 {
  std::uint8_t red, green, blue;
  bool operator==(const Rgb8&) const = default;
};
Rgb8 toRgb8(Rgb rgb);

// Frame timing: 70 frames a second; the vertical retrace is the first part of each frame.
constexpr std::uint64_t framesPerSecond = 70;
constexpr std::uint64_t retraceDuration_us = 64;  // two scan lines of the 70 Hz mode
std::uint64_t frameIndexAt(std::uint64_t time_us);
std::uint64_t frameStart_us(std::uint64_t frameIndex);
bool retraceInProgress(std::uint64_t time_us);
// Blinking cells show their character in the first 16 frames of every 32.
constexpr std::uint64_t blinkFrames = 16;
bool blinkPhaseVisible(std::uint64_t time_us);

}  // namespace console
