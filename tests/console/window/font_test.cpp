// The console font: the one Debian ships is in code page 437 order, and a broken or missing file
// ends in a message that names it, never in a crash.
#include "console/backends/window/raster/font.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using console::backends::window::Font;
using console::backends::window::GlyphRows;
using console::backends::window::loadFontFile;

class FontFile : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's inside the string itself, so the directory's name can be taken only
  // after the call.
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "window_font_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  // Replaces an earlier file of the same name. The temporary stream is closed at the end of its
  // statement, so the file is complete before the path is returned.
  fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    fs::path path = dir / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  fs::path dir;
};

// Loaded once, at the first call. If that fails, the failure is recorded and an empty font
// returned, so the calling test goes on to its own checks.
const Font& debianFont() {
  static const Font font = [] {
    std::string error;
    auto loaded = loadFontFile(console::backends::window::defaultFontPath, error);
    if (!loaded) {
      ADD_FAILURE() << error << " (tools/install-deps.sh installs the package console-data)";
      return Font{};
    }
    return *loaded;
  }();
  return font;
}

GlyphRows rowsOf(std::initializer_list<std::uint8_t> rows) {
  GlyphRows out{};
  std::copy(rows.begin(), rows.end(), out.begin());
  return out;
}

TEST(DebianConsoleFont, GlyphsStandInCodePage437Order) {
  const Font& font = debianFont();
  GlyphRows horizontal = font.glyphs[0xC4], vertical = font.glyphs[0xB3], corner = font.glyphs[0xC9];
  // ─: one full row in the middle, nothing else.
  int fullRows = 0;
  for (int line = 0; line < 16; ++line) {
    if (horizontal[line] == 0xFF)
      ++fullRows;
    else
      EXPECT_EQ(horizontal[line], 0) << "line " << line;
  }
  EXPECT_EQ(fullRows, 1);
  // │: the same dots on every line; ╔: nothing on the top line, double lines leaving right and down.
  for (int line = 1; line < 16; ++line) EXPECT_EQ(vertical[line], vertical[0]);
  EXPECT_NE(vertical[0], 0);
  EXPECT_EQ(corner[0], 0);
  // Bit 0 is the rightmost dot. The bottom line has dots for the strokes going down, but none at
  // the right edge.
  EXPECT_EQ(corner[15] & 1, 0);
  EXPECT_NE(corner[15], 0);
  // █: every dot.
  EXPECT_EQ(font.glyphs[0xDB],
            rowsOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // The letters where ASCII has them: the blank is empty, A differs from B, ä (84h) is a with dots.
  EXPECT_EQ(font.glyphs[' '], GlyphRows{});
  EXPECT_EQ(font.glyphs['A'], rowsOf({0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6}));
  EXPECT_NE(font.glyphs['A'], font.glyphs['B']);
  for (int line = 5; line < 16; ++line) EXPECT_EQ(font.glyphs[0x84][line], font.glyphs['a'][line]) << line;
  EXPECT_NE(font.glyphs[0x84][2], 0);
  EXPECT_EQ(font.glyphs['a'][2], 0);
}

// The four magic bytes and seven little-endian numbers make up the 32-byte header: version, header
// size, flags, glyph count, bytes per glyph, height, width. Rows are rounded up to whole bytes, so
// 9 dots by 16 lines take 16 * 2 = 32 bytes. dataBytes is independent of the header, which lets a
// test cut the glyphs short.
std::vector<std::uint8_t> psf2(std::uint32_t glyphs, std::uint32_t height, std::uint32_t width, std::size_t dataBytes) {
  std::vector<std::uint8_t> b = {0x72, 0xB5, 0x4A, 0x86};
  for (std::uint32_t v : {0u, 32u, 0u, glyphs, height * ((width + 7) / 8), height, width})
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  for (std::size_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<std::uint8_t>(i * 7));
  return b;
}

TEST_F(FontFile, ReadsVersionTwoFontsAndPlainFiles) {
  std::string error;
  auto font = loadFontFile(write("v2.psf", psf2(256, 16, 8, 256 * 16)), error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ(font->glyphs[1][0], static_cast<std::uint8_t>(16 * 7));
  // The last of 4096 data bytes: 4095 * 7 = 28665, which leaves F9h in eight bits.
  EXPECT_EQ(font->glyphs[255][15], static_cast<std::uint8_t>((256 * 16 - 1) * 7));
}

TEST_F(FontFile, BrokenOrMissingFilesAreRefusedWithTheirName) {
  std::vector<std::uint8_t> gzipped(4096);
  {
    std::ifstream in(console::backends::window::defaultFontPath, std::ios::binary);
    in.read(reinterpret_cast<char*>(gzipped.data()), static_cast<std::streamsize>(gzipped.size()));
    gzipped.resize(static_cast<std::size_t>(in.gcount()));
    // Also makes sure that half of what was read is still a real piece of a gzip file and not just
    // another empty one.
    ASSERT_GT(gzipped.size(), 100u) << "the console font is missing";
  }
  std::vector<std::uint8_t> psf1Height8 = {0x36, 0x04, 0x00, 8};
  // The data is complete for its height, so the height of 8 is the only reason to refuse it; the
  // next font has the right height but lacks one glyph.
  psf1Height8.resize(4 + 256 * 8);
  std::vector<std::uint8_t> psf1Short = {0x36, 0x04, 0x00, 16};
  psf1Short.resize(4 + 255 * 16);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"not a font", {'h', 'e', 'l', 'l', 'o', '\n'}},
      {"height 8", psf1Height8},
      {"255 glyphs", psf1Short},
      {"version 2, 9 dots wide", psf2(256, 16, 9, 256 * 32)},
      {"version 2, glyphs cut off", psf2(256, 16, 8, 100)},
      {"version 2, header beyond the file",
       [] {
         auto b = psf2(256, 16, 8, 0);
         // Bytes 8 and 9 are the low half of the header size, which becomes FFFFh = 65535 in a
         // file of 32 bytes.
         b[8] = 0xFF;
         b[9] = 0xFF;
         return b;
       }()},
      {"gzip cut in half", {gzipped.begin(), gzipped.begin() + static_cast<long>(gzipped.size() / 2)}},
  };
  for (const Case& c : cases) {
    fs::path path = write("font", c.bytes);
    std::string error;
    EXPECT_FALSE(loadFontFile(path, error)) << c.name;
    EXPECT_NE(error.find(path.string()), std::string::npos) << c.name << ": " << error;
  }
  // A directory is tried as well, because on Linux opening one for reading can succeed and only
  // the read then fails.
  for (fs::path path : {dir / "absent.psf.gz", dir}) {
    std::string error;
    EXPECT_FALSE(loadFontFile(path, error)) << path;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  }
}

}  // namespace
