#include "support/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace support {

namespace {

// Adds one unit in the last place to a run of decimal digits (with an optional point inside),
// growing it by a leading 1 when it carries out; returns the new length.
std::size_t incrementDigits(char* digits, std::size_t length) {
  for (std::size_t i = length; i-- > 0;) {
    if (digits[i] == '.') continue;
    if (digits[i] != '9') {
      ++digits[i];
      return length;
    }
    digits[i] = '0';
  }
  std::memmove(digits + 1, digits, length);
  digits[0] = '1';
  return length + 1;
}

// A value lies exactly halfway between two results with `decimals` digits when its exact decimal
// expansion has one digit more, and that digit is 5.
bool isExactHalf(double magnitude, int decimals, char* scratch) {
  auto r = std::to_chars(scratch, scratch + 400, magnitude, std::chars_format::fixed, decimals + 1);
  if (r.ec != std::errc() || r.ptr[-1] != '5') return false;
  char* const end = r.ptr;
  // The longer expansion must be exact: the value printed with plenty of digits has nothing more.
  char precise[1200];
  auto p = std::to_chars(precise, precise + sizeof precise, magnitude, std::chars_format::fixed, decimals + 60);
  if (p.ec != std::errc()) return false;
  std::size_t shortLength = static_cast<std::size_t>(end - scratch);
  for (char* c = precise + shortLength; c < p.ptr; ++c)
    if (*c != '0') return false;
  return std::memcmp(precise, scratch, shortLength) == 0;
}

}  // namespace

std::size_t formatFixed(char* out, double value, int decimals) {
  if (!std::isfinite(value) || std::fabs(value) >= 1e36 || decimals < 0 || decimals > 30) {
    out[0] = '?';
    return 1;
  }
  bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  char* digits = out + (negative ? 1 : 0);
  char scratch[400];
  std::size_t length;
  if (isExactHalf(magnitude, decimals, scratch)) {
    // to_chars rounds a tie to even; a tie here rounds away from zero instead.
    auto r = std::to_chars(digits, digits + 200, magnitude, std::chars_format::fixed, decimals + 1);
    length = static_cast<std::size_t>(r.ptr - digits) - 1;
    if (decimals == 0) --length;  // drop the point as well
    length = incrementDigits(digits, length);
  } else {
    auto r = std::to_chars(digits, digits + 200, magnitude, std::chars_format::fixed, decimals);
    length = static_cast<std::size_t>(r.ptr - digits);
  }
  if (negative) out[0] = '-';
  return length + (negative ? 1 : 0);
}

std::size_t formatInteger(char* out, long long value) {
  auto r = std::to_chars(out, out + 21, value);
  return static_cast<std::size_t>(r.ptr - out);
}

std::string rightAligned(const char* text, std::size_t length, int width) {
  std::string s;
  if (width > 0 && static_cast<std::size_t>(width) > length) s.assign(static_cast<std::size_t>(width) - length, ' ');
  s.append(text, length);
  return s;
}

}  // namespace support
