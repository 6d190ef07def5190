// The plain values of the emulated text mode: a screen cell, the text window, the cursor shape, a
// colour table entry, the modes, and what the bits of a cell's attribute mean. Pure.
#pragma once
#include <cstdint>

namespace console {

constexpr int mode40x25 = 1;
constexpr int mode80x25 = 3;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

struct WindowRect {
  int left, top, right, bottom;
};

// Cursor shape as scan lines of the character cell (the adapter's start and end line);
// a start line with bit 5 set (20h) hides the cursor.
struct CursorShape {
  std::uint8_t startLine, endLine;
};
constexpr bool cursorHidden(CursorShape shape) { return (shape.startLine & 0x20) != 0; }

struct Rgb {
  std::uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};  // 6-bit

// An attribute byte: foreground colour number in bits 0-3, background in bits 4-6, blink in bit 7.
constexpr std::uint8_t blinkBit = 0x80;
constexpr int foregroundOf(std::uint8_t attribute) { return attribute & 0x0F; }
constexpr int backgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
constexpr bool blinks(std::uint8_t attribute) { return (attribute & blinkBit) != 0; }
constexpr std::uint8_t withoutBlink(std::uint8_t attribute) { return static_cast<std::uint8_t>(attribute & ~blinkBit); }
constexpr std::uint8_t withForeground(std::uint8_t attribute, int colour) {
  return static_cast<std::uint8_t>((attribute & 0xF0) | (colour & 0x0F));
}
constexpr std::uint8_t withBackground(std::uint8_t attribute, int colour) {
  return static_cast<std::uint8_t>((attribute & 0x8F) | ((colour & 0x07) << 4));
}
constexpr std::uint8_t withBlink(std::uint8_t attribute, bool on) {
  return on ? static_cast<std::uint8_t>(attribute | blinkBit) : withoutBlink(attribute);
}

}  // namespace console
