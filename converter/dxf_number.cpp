#include "dxf_number.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/number_format.h"

namespace converter {

static_assert(maxNumberLength >= console::maxFixedLength);

namespace {

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the digits of `value` so that they end just before `end`; returns where they begin.
char* digitsBefore(char* end, std::uint64_t value) {
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, digitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, digitPairs + 2 * value, 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

}  // namespace

std::size_t formatMillis(char* out, double value) {
  double scaled = std::fabs(value) * 1000.0;
  // Below 2^52 the fraction of `scaled` is exact; the product itself is off by at most half an
  // ulp, so a fraction further than that from one half rounds the same as the exact value.
  if (!(scaled < 4503599627370496.0)) return console::formatFixed(out, value, 3);
  auto whole = static_cast<std::uint64_t>(scaled);
  double fraction = scaled - static_cast<double>(whole);
  if (std::fabs(fraction - 0.5) <= scaled * 0x1p-52) return console::formatFixed(out, value, 3);
  std::uint64_t thousandths = whole + (fraction > 0.5 ? 1 : 0);

  char text[24];
  char* end = text + sizeof text;
  unsigned decimals = static_cast<unsigned>(thousandths % 1000);
  end -= 3;
  end[0] = static_cast<char>('0' + decimals / 100);
  std::memcpy(end + 1, digitPairs + 2 * (decimals % 100), 2);
  *--end = '.';
  char* begin = digitsBefore(end, thousandths / 1000);
  if (std::signbit(value)) *--begin = '-';
  std::size_t length = static_cast<std::size_t>(text + sizeof text - begin);
  std::memcpy(out, begin, length);
  return length;
}

}  // namespace converter
