// Numbers of the DXF file: fixed-point with three decimals, halves rounded away from zero on the
// exact binary value. Nearly every value is far from a half, so those go the quick integer way;
// the rest go through the console's exact formatter.
#pragma once
#include <cstddef>
#include <cstdint>

namespace converter {

// Room formatMillis needs in `out`.
constexpr std::size_t maxNumberLength = 72;

// Writes `value` with three decimals; returns the number of characters (no terminator).
std::size_t formatMillis(char* out, double value);

// Writes a whole number of thousandths with three decimals, "-" first when `negative`; what
// formatMillis writes for every value that rounds to those thousandths.
std::size_t formatThousandths(char* out, std::uint64_t thousandths, bool negative);

// What formatMillis writes for plotter units / 40 (exactly units × 25 thousandths, since the
// quotient's rounding error is far below half a thousandth for every 32-bit number).
inline std::size_t formatPlotterUnits(char* out, std::int32_t units) {
  std::int64_t thousandths = static_cast<std::int64_t>(units) * 25;
  return formatThousandths(out, static_cast<std::uint64_t>(thousandths < 0 ? -thousandths : thousandths), units < 0);
}

}  // namespace converter
