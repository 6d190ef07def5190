/*
 * Writes DXF numbers with three decimals by rounding to whole thousandths and printing those as an
 * integer. formatMillis does the rounding and leaves values too large or too near a half to the
 * console's formatter.
 */
#include "dxf_number.h"

#include <cmath>
#include <cstring>

#include "console/number_format.h"

namespace converter {

static_assert(maxNumberLength >= console::maxFixedLength);

namespace {

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Drops four digits per division, then compares; 0 counts as one digit. For 1234567 one division
// leaves 123 and a count of 5, and two comparisons make it 7.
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

// The length is worked out first so that the text can be filled in from its end: 1234567 has
// length 8 and gets "567", ".", "34", then "12".
std::size_t formatThousandths(char* out, std::uint64_t thousandths, bool negative) {
  std::uint64_t whole = thousandths / 1000;
  unsigned decimals = static_cast<unsigned>(thousandths % 1000);
  std::size_t length = (negative ? 1 : 0) + digitCount(whole) + 4;
  if (negative) out[0] = '-';
  char* end = out + length;
  end -= 3;
  end[0] = static_cast<char>('0' + decimals / 100);
  std::memcpy(end + 1, digitPairs + 2 * (decimals % 100), 2);
  *--end = '.';
  while (whole >= 100) {
    end -= 2;
    std::memcpy(end, digitPairs + 2 * (whole % 100), 2);
    whole /= 100;
  }
  if (whole >= 10) {
    end -= 2;
    std::memcpy(end, digitPairs + 2 * whole, 2);
  } else {
    *--end = static_cast<char>('0' + whole);
  }
  return length;
}

std::size_t formatMillis(char* out, double value) {
  double scaled = std::fabs(value) * 1000.0;
  // Below 2^52 the fraction of `scaled` is exact; the product itself is off by at most half an
  // ulp, so a fraction further than that from one half rounds the same as the exact value.
  if (!(scaled < 4503599627370496.0)) return console::formatFixed(out, value, 3);
  auto whole = static_cast<std::uint64_t>(scaled);
  double fraction = scaled - static_cast<double>(whole);
  // The margin is at least twice the product's error. 0.0625 scales to 62.5, a fraction of exactly
  // one half, and goes to the exact formatter.
  if (std::fabs(fraction - 0.5) <= scaled * 0x1p-52) return console::formatFixed(out, value, 3);
  // The sign bit keeps the minus of values that round to zero: -0.0001 gives "-0.000".
  return formatThousandths(out, whole + (fraction > 0.5 ? 1 : 0), std::signbit(value));
}

}  // namespace converter
