/*
 * Converts text between code page 437 and UTF-8 through one table of 256 code points. Towards
 * UTF-8 each byte is looked up and encoded; the other way, sequences are decoded and the table is
 * searched backwards. Bytes below 20h become glyphs on the way out, but ASCII control characters
 * come back unchanged.
 */
#include "console/core/cp437.h"

namespace console {

namespace {
constexpr std::array<char32_t, 256> buildTable() {
  std::array<char32_t, 256> t{};
  for (int i = 0; i < 32; ++i) t[i] = detail::controlGlyphs[i];
  for (int i = 32; i < 127; ++i) t[i] = static_cast<char32_t>(i);
  t[127] = 0x2302;
  for (int i = 0; i < 128; ++i) t[128 + i] = detail::upperHalf[i];
  return t;
}
}  // namespace

const std::array<char32_t, 256> cp437ToUnicode = buildTable();

int unicodeToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  // Starts at 1, so code 0 is never an answer; the lowest matching code wins.
  for (int i = 1; i < 256; ++i)
    if (cp437ToUnicode[i] == cp) return i;
  return -1;
}

// U+2302 takes the three-byte branch and gives E2 8C 82.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (unsigned char c : cp437) appendUtf8(out, cp437ToUnicode[c]);
  return out;
}

std::string utf8ToCp437(std::string_view utf8, char missing) {
  std::string out;
  std::size_t i = 0;
  auto putMissing = [&] {
    if (missing) out += missing;
  };
  while (i < utf8.size()) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    // A stray continuation byte or a sequence cut off by the end costs one byte and one
    // replacement.
    if (extra < 0 || i + extra >= utf8.size()) {
      putMissing();
      ++i;
      continue;
    }
    // The mask strips the length bits: C3 A4 gives 3, then 3 * 64 + 24h = E4h.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      auto cont = static_cast<unsigned char>(utf8[i + k]);
      if ((cont & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (cont & 0x3F);
    }
    if (!valid) {
      putMissing();
      // Only the lead byte is skipped, so E2 41 42 still yields A and B after the replacement.
      ++i;
      continue;
    }
    i += 1 + extra;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    int b = unicodeToCp437(cp);
    if (b < 0)
      putMissing();
    else
      out += static_cast<char>(b);
  }
  return out;
}

}  // namespace console
