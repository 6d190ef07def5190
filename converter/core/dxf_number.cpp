/*
 * Turns numbers into DXF text with three decimals, by integer arithmetic where that is exact
 * enough and through support::formatFixed otherwise. formatMillis scales a double to thousandths
 * and passes the rounded count to formatThousandths, which copies digits out of a table of pairs.
 * plotterUnitTexts builds, on first use, the texts that the inline putPlotterUnits looks up.
 */
#include "dxf_number.h"

#include <cmath>
#include <memory>

#include "support/number_format.h"
#include "support/present_memory.h"

namespace converter {

static_assert(maxNumberLength >= support::maxFixedLength);

namespace {

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Four digits go per round: 1234567 leaves 123 with a count of 5, and the comparisons make it 7.
std::size_t digitCount(std::uint64_t value) {
  std::size_t count = 1;
  while (value >= 10000) {
    value /= 10000;
    count += 4;
  }
  if (value >= 10) ++count;
  if (value >= 100) ++count;
  if (value >= 1000) ++count;
  return count;
}

}  // namespace

// Fills from the right, the end being known from digitCount: 12345 puts 45, then 23, then the
// single 1.
char* putManyDigits(char* at, std::uint64_t value) {
  char* const end = at + digitCount(value);
  char* first = end;
  while (value >= 100) {
    first -= 2;
    std::memcpy(first, digitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10)
    std::memcpy(first - 2, digitPairs + 2 * value, 2);
  else
    first[-1] = static_cast<char>('0' + value);
  return end;
}

const PlotterUnitText* plotterUnitTexts() {
  // Its pages present at once, like the conversion's other buffers.
  static const support::PresentMemory memory(tabledPlotterUnits * sizeof(PlotterUnitText));
  static const PlotterUnitText* const texts = [] {
    auto* made = reinterpret_cast<PlotterUnitText*>(memory.data());
    std::uninitialized_default_construct_n(made, tabledPlotterUnits);
    for (std::int32_t units = 0; units < tabledPlotterUnits; ++units) {
      char* end = putPlotterUnits(made[units].data(), units);
      // Byte 7 is free for the length: the longest text here, "999.975" for 39999 units, takes
      // bytes 0 to 6.
      made[units][7] = static_cast<char>(end - made[units].data());
    }
    return made;
  }();
  return texts;
}

std::size_t formatThousandths(char* out, std::uint64_t thousandths, bool negative) {
  auto decimals = static_cast<unsigned>(thousandths % 1000);
  char* at = out;
  if (negative) *at++ = '-';
  at = putDigits(at, thousandths / 1000);
  // The point goes in after putDigits, which may have filled bytes past its last digit.
  at[0] = '.';
  at[1] = static_cast<char>('0' + decimals / 100);
  std::memcpy(at + 2, digitPairs + 2 * (decimals % 100), 2);
  return static_cast<std::size_t>(at + 4 - out);
}

std::size_t formatMillis(char* out, double value) {
  double scaled = std::fabs(value) * 1000.0;
  // Below 2^52 the fraction of `scaled` is exact; the product itself is off by at most half an
  // ulp, so a fraction further than that from one half rounds the same as the exact value.
  if (!(scaled < 4503599627370496.0)) return support::formatFixed(out, value, 3);
  auto whole = static_cast<std::uint64_t>(scaled);
  double fraction = scaled - static_cast<double>(whole);
  if (std::fabs(fraction - 0.5) <= scaled * 0x1p-52) return support::formatFixed(out, value, 3);
  // The sign is that of `value`, not of the rounded count: -0.0001 gives "-0.000".
  return formatThousandths(out, whole + (fraction > 0.5 ? 1 : 0), std::signbit(value));
}

}  // namespace converter
