// Code page 437 is the programs' one character set. Texts live as CP437 bytes; source literals are
// written in UTF-8 and turned into CP437 at compile time with the _cp suffix ("UNGÜLTIG!"_cp).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// Unicode code point of every CP437 byte; 00h maps to a blank so no byte is ever a control character.
extern const std::array<char32_t, 256> cp437ToUnicode;

// The CP437 byte for a code point, or -1 when the code page lacks the character.
int unicodeToCp437(char32_t codePoint);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t codePoint);

// CP437 bytes -> UTF-8 text for the terminal or a plain stream.
std::string cp437ToUtf8(std::string_view cp437);

// UTF-8 text -> CP437 bytes; characters the code page lacks are replaced by `missing`
// (or dropped when `missing` is 0). Invalid UTF-8 bytes count as missing characters.
std::string utf8ToCp437(std::string_view utf8, char missing = '?');

namespace detail {

constexpr std::array<char32_t, 128> upperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr std::array<char32_t, 32> controlGlyphs = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                                    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                                    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                                    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Compile-time lookup used by the _cp literal: the control glyphs are not accepted there, since
// a source literal means the printable character, and ASCII stays ASCII.
constexpr int literalByte(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (upperHalf[i] == cp) return 0x80 + i;
  if (cp == 0x2302) return 0x7F;
  for (int i = 1; i < 32; ++i)
    if (controlGlyphs[i] == cp) return i;
  return -1;
}

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

struct EncodedLiteral {
  std::array<char, 256> bytes{};
  std::size_t size = 0;
};

template <std::size_t N>
consteval EncodedLiteral encodeLiteral(const Utf8Literal<N>& s) {
  EncodedLiteral out;
  std::size_t i = 0;
  while (i + 1 < N) {
    auto lead = static_cast<unsigned char>(s.bytes[i]);
    char32_t cp;
    int extra;
    if (lead < 0x80) {
      cp = lead;
      extra = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1F;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F;
      extra = 2;
    } else {
      cp = lead & 0x07;
      extra = 3;
    }
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s.bytes[i + k]) & 0x3F);
    i += 1 + extra;
    int b = literalByte(cp);
    if (b < 0) throw "character not in code page 437";  // a compile error, never thrown at run time
    out.bytes[out.size++] = static_cast<char>(b);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr EncodedLiteral encodedLiteral = encodeLiteral(S);

}  // namespace detail

namespace literals {
template <detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return {detail::encodedLiteral<S>.bytes.data(), detail::encodedLiteral<S>.size};
}
}  // namespace literals

}  // namespace console
