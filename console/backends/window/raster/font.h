// The 8 x 16 console font the window draws its text with: 256 glyphs in code page 437 order, read
// from a PSF file (gzip-compressed or plain) as Debian's console-data package ships it.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace console::backends::window {

constexpr int glyphWidth_px = 8;
constexpr int glyphHeight_px = 16;
constexpr int glyphCount = 256;

// The font is data of another package, read at run time rather than built in.
constexpr const char* defaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// One byte per scan line of a glyph, bit 7 the leftmost pixel.
using GlyphRows = std::array<std::uint8_t, glyphHeight_px>;

struct Font {
  std::array<GlyphRows, glyphCount> glyphs{};
};

// The bytes of an uncompressed PSF (version 1 or 2) file; needs 8 x 16 glyphs, at least 256 of them.
// On failure `error` says why, in German, UTF-8.
std::optional<Font> parsePsfFont(std::span<const std::uint8_t> bytes, std::string& error);

// Reads and parses a PSF file, gzip-compressed or not.
std::optional<Font> loadFontFile(const std::string& path, std::string& error);

}  // namespace console::backends::window
