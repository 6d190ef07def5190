// Number texts as the console and the converter's file writer show them: locale-free, no iostreams.
#pragma once
#include <cstddef>
#include <string>

namespace support {

// Longest text formatFixed can produce: sign, 36 integer digits, point, up to 30 decimals.
constexpr std::size_t maxFixedLength = 72;

// Writes `value` in fixed-point notation with `decimals` digits after the point (0..30), rounded
// halves away from zero on the exact binary value; a negative value that rounds to zero keeps its
// sign ("-0.000"). Magnitudes of 1e36 and above, infinities and NaN come out as "?".
// Returns the number of characters written to `out` (at least maxFixedLength bytes), no terminator.
std::size_t formatFixed(char* out, double value, int decimals);

// Writes a whole number; returns its length (at most 20).
std::size_t formatInteger(char* out, long long value);

// The text right-aligned in a field of `width` columns; a longer text takes the room it needs.
std::string rightAligned(const char* text, std::size_t length, int width);

}  // namespace support
