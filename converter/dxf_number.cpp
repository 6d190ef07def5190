#include "dxf_number.h"

#include <cmath>

#include "console/number_format.h"

namespace converter {

static_assert(maxNumberLength >= console::maxFixedLength);

std::size_t formatMillis(char* out, double value) {
  double magnitude = std::fabs(value);
  double scaled = magnitude * 1000.0;
  // Below 2^52 the fraction of `scaled` is exact; the product itself is off by at most half an
  // ulp, so a fraction further than that from one half rounds the same as the exact value.
  if (!(scaled < 4503599627370496.0)) return console::formatFixed(out, value, 3);
  double whole = std::floor(scaled);
  double fraction = scaled - whole;
  double uncertainty = scaled * 0x1p-52;
  if (std::fabs(fraction - 0.5) <= uncertainty) return console::formatFixed(out, value, 3);
  auto thousandths = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);

  char digits[24];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + thousandths % 10);
    thousandths /= 10;
  } while (thousandths != 0 || count < 4);  // at least one digit before the point

  std::size_t length = 0;
  if (std::signbit(value)) out[length++] = '-';
  while (count > 3) out[length++] = digits[--count];
  out[length++] = '.';
  while (count > 0) out[length++] = digits[--count];
  return length;
}

}  // namespace converter
