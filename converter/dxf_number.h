// Numbers of the DXF file: fixed-point with three decimals, halves rounded away from zero on the
// exact binary value. Nearly every value is far from a half, so those go the quick integer way;
// the rest go through the console's exact formatter.
#pragma once
#include <cstddef>

namespace converter {

// Room formatMillis needs in `out`.
constexpr std::size_t maxNumberLength = 72;

// Writes `value` with three decimals; returns the number of characters (no terminator).
std::size_t formatMillis(char* out, double value);

}  // namespace converter
