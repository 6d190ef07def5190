// Numbers of the DXF file: fixed-point with three decimals, halves rounded away from zero on the
// exact binary value. Nearly every value is far from a half, so those go the quick integer way;
// the rest go through the exact formatter of support/.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace converter {

// Room formatMillis needs in `out`.
constexpr std::size_t maxNumberLength = 72;

// Writes `value` with three decimals; returns the number of characters (no terminator).
std::size_t formatMillis(char* out, double value);

// Writes a whole number of thousandths with three decimals, "-" first when `negative`; what
// formatMillis writes for every value that rounds to those thousandths.
std::size_t formatThousandths(char* out, std::uint64_t thousandths, bool negative);

// Longest text of putPlotterUnits: "-53687091.200".
constexpr std::size_t maxPlotterUnitsLength = 13;

// The digits of 0 to 999 at the start of four bytes each.
inline constexpr auto threeDigitTexts = [] {
  std::array<std::array<char, 4>, 1000> texts{};
  for (int n = 0; n < 1000; ++n) {
    int at = 0;
    if (n >= 100) texts[n][at++] = static_cast<char>('0' + n / 100);
    if (n >= 10) texts[n][at++] = static_cast<char>('0' + n / 10 % 10);
    texts[n][at] = static_cast<char>('0' + n % 10);
  }
  return texts;
}();

// ".000", ".025" ... ".975": the decimals of n / 40 for n % 40 = 0 to 39.
inline constexpr auto fortiethDecimals = [] {
  std::array<std::array<char, 4>, 40> texts{};
  for (int n = 0; n < 40; ++n) {
    int thousandths = 25 * n;
    texts[n] = {'.', static_cast<char>('0' + thousandths / 100), static_cast<char>('0' + thousandths / 10 % 10),
                static_cast<char>('0' + thousandths % 10)};
  }
  return texts;
}();

// The decimal digits of a value of 1000 or more from `at`; gives the end.
char* putManyDigits(char* at, std::uint64_t value);

// The decimal digits of `value` from `at`; gives the end, and may have filled the byte there.
inline char* putDigits(char* at, std::uint64_t value) {
  // Drawings rarely exceed a metre: all four bytes are copied, the digits counted.
  if (value >= 1000) return putManyDigits(at, value);
  std::memcpy(at, threeDigitTexts[value].data(), 4);
  return at + 1 + (value >= 10) + (value >= 100);
}

// What formatMillis writes for plotter units / 40 (exactly units × 25 thousandths, since the
// quotient's rounding error is far below half a thousandth for every 32-bit number): the whole
// millimetres are units / 40, the decimals one of forty texts. Gives the end of the text.
inline char* putPlotterUnits(char* at, std::int32_t units) {
  std::uint32_t magnitude = units < 0 ? 0u - static_cast<std::uint32_t>(units) : static_cast<std::uint32_t>(units);
  if (units < 0) *at++ = '-';
  // magnitude / 40 as (magnitude / 8) / 5 by a multiplication, exact for every 32-bit number:
  // compilers tend to divide outright where quotient and remainder are both needed.
  auto millimetres = static_cast<std::uint32_t>(((magnitude >> 3) * std::uint64_t{0xCCCCCCCD}) >> 34);
  at = putDigits(at, millimetres);
  std::memcpy(at, fortiethDecimals[magnitude - 40 * millimetres].data(), 4);
  return at + 4;
}

// The texts of putPlotterUnits for 0 to tabledPlotterUnits - 1 units (below a metre), made once:
// seven bytes for the text and its length in the eighth.
constexpr std::int32_t tabledPlotterUnits = 40000;
using PlotterUnitText = std::array<char, 8>;
static_assert(sizeof(PlotterUnitText) <= maxPlotterUnitsLength, "writes no further than the longest text");
const PlotterUnitText* plotterUnitTexts();

// putPlotterUnits through the table for the values it holds. Writes eight bytes whatever the
// length, never more than the longest text.
inline char* putPlotterUnits(char* at, std::int32_t units, const PlotterUnitText* texts) {
  if (static_cast<std::uint32_t>(units) >= static_cast<std::uint32_t>(tabledPlotterUnits))
    return putPlotterUnits(at, units);
  const PlotterUnitText& text = texts[units];
  std::memcpy(at, text.data(), text.size());
  return at + text[7];
}

inline std::size_t formatPlotterUnits(char* out, std::int32_t units) {
  return static_cast<std::size_t>(putPlotterUnits(out, units) - out);
}

}  // namespace converter
