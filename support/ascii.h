// Letters of the ASCII range, the only ones the programs fold: keys, drive letters, plot commands.
#pragma once

namespace support {

constexpr bool isAsciiLower(int c) { return c >= 'a' && c <= 'z'; }
constexpr bool isAsciiLetter(int c) { return isAsciiLower(c) || (c >= 'A' && c <= 'Z'); }

// Folds a-z to A-Z and leaves every other byte (digits, umlauts of code page 437) as it is.
template <typename Char>
constexpr Char asciiUpper(Char c) {
  return isAsciiLower(c) ? static_cast<Char>(c - 'a' + 'A') : c;
}

}  // namespace support
