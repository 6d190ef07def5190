/*
 * Reads a PSF font into 256 glyphs of 16 bytes. loadFontFile unpacks the file into memory,
 * psfGlyphTable reduces either header version to one GlyphTable, and parsePsfFont checks that
 * table against the real size before copying. Errors from parsePsfFont are sentence endings
 * without a subject, which loadFontFile completes with the path.
 */
#include "console/backends/window/raster/font.h"

#include <zlib.h>

#include <vector>

namespace console::backends::window {

namespace {

// No console font comes near this; a larger file is not one.
constexpr std::size_t maxFontFileBytes = 1u << 20;

constexpr std::uint8_t psf1Magic[2] = {0x36, 0x04};
constexpr std::uint8_t psf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t psf1HeaderBytes = 4;
constexpr std::size_t psf2HeaderBytes = 32;
constexpr std::uint8_t psf1Mode512 = 0x01;

std::uint32_t littleEndian32(std::span<const std::uint8_t> b, std::size_t at) {
  // The top byte is widened to unsigned first, since a value from 0x80 up would otherwise shift
  // into the sign bit of an int. The caller guarantees four bytes from `at`.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

struct GlyphTable {
  std::size_t offset, count, bytesPerGlyph, width_px, height_px;
};

std::optional<GlyphTable> psfGlyphTable(std::span<const std::uint8_t> b) {
  if (b.size() >= psf1HeaderBytes && b[0] == psf1Magic[0] && b[1] == psf1Magic[1])
    return GlyphTable{psf1HeaderBytes, (b[2] & psf1Mode512) ? 512u : 256u, b[3], 8, b[3]};
  if (b.size() >= psf2HeaderBytes && std::equal(std::begin(psf2Magic), std::end(psf2Magic), b.begin()))
    return GlyphTable{littleEndian32(b, 8), littleEndian32(b, 16), littleEndian32(b, 20), littleEndian32(b, 28),
                      littleEndian32(b, 24)};
  return std::nullopt;
}

}  // namespace

std::optional<Font> parsePsfFont(std::span<const std::uint8_t> bytes, std::string& error) {
  std::optional<GlyphTable> table = psfGlyphTable(bytes);
  if (!table) {
    error = "ist keine PSF-Schriftdatei";
    return std::nullopt;
  }
  // This must come before the division below, because a header may give 0 bytes per glyph.
  if (table->width_px != glyphWidth_px || table->height_px != glyphHeight_px ||
      table->bytesPerGlyph != glyphHeight_px) {
    error = "enthält keine Schrift von 8 × 16 Punkten";
    return std::nullopt;
  }
  // Testing the offset first keeps the unsigned subtraction from wrapping. A plain version 1 file
  // of 4100 bytes passes exactly: (4100 - 4) / 16 = 256. Glyphs after the first 256 are ignored.
  if (table->count < glyphCount || table->offset > bytes.size() ||
      (bytes.size() - table->offset) / table->bytesPerGlyph < glyphCount) {
    error = "ist unvollständig (weniger als 256 Zeichen)";
    return std::nullopt;
  }
  Font font;
  const std::uint8_t* glyph = bytes.data() + table->offset;
  for (GlyphRows& rows : font.glyphs) {
    std::copy(glyph, glyph + glyphHeight_px, rows.begin());
    glyph += glyphHeight_px;
  }
  return font;
}

std::optional<Font> loadFontFile(const std::string& path, std::string& error) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) {
    error = "Die Bildschirmschrift " + path + " fehlt oder ist nicht lesbar.";
    return std::nullopt;
  }
  // The extra byte reveals a file over the limit: a read that fills the buffer is too long.
  std::vector<std::uint8_t> bytes(maxFontFileBytes + 1);
  int read = gzread(file, bytes.data(), static_cast<unsigned>(bytes.size()));
  // gzclose reports a compressed stream that broke off before its end.
  bool complete = gzclose(file) == Z_OK;
  if (read < 0 || !complete || static_cast<std::size_t>(read) > maxFontFileBytes) {
    error = "Die Bildschirmschrift " + path + " ist beschädigt.";
    return std::nullopt;
  }
  // Drops the unused zero bytes, which would otherwise count as glyph data.
  bytes.resize(static_cast<std::size_t>(read));
  std::string why;
  std::optional<Font> font = parsePsfFont(bytes, why);
  if (!font) error = "Die Bildschirmschrift " + path + " " + why + ".";
  return font;
}

}  // namespace console::backends::window
