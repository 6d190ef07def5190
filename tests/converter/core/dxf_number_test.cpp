// The quick three-decimal formatter must agree with the console's exact one on every value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "converter/core/dxf_number.h"
#include "support/number_format.h"

namespace converter {
namespace {

// Checks two quick formatters in a chain: formatMillis against the exact support::formatFixed,
// then formatPlotterUnits against formatMillis. A failure in the second comparison therefore means
// little while the first one fails. The comparison is on text, so signs of zero and values that
// are not numbers count too.
std::string quick(double value) {
  char text[maxNumberLength];
  // The formatter returns the length, and the string takes exactly that many characters, so no
  // terminator is needed.
  return {text, formatMillis(text, value)};
}

std::string exact(double value) {
  char text[support::maxFixedLength];
  return {text, support::formatFixed(text, value, 3)};
}

// 0.9375 is exactly 937.5 thousandths and goes up to 0.938; 999.9995 carries into a fourth digit
// before the point.
TEST(FormatMillis, KnownTexts) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0.0, "0.000"},
               {12.5, "12.500"},
               {-0.025, "-0.025"},
               {0.9375, "0.938"},
               {1.0625, "1.063"},
               {-1.0625, "-1.063"},
               {14.1 + 0.0625, "14.162"},
               {-0.0004, "-0.000"},
               {-0.0, "-0.000"},
               {0.0005, "0.001"},
               {999.9995, "1000.000"},
               {1e20, "100000000000000000000.000"},
               {-1e20, "-100000000000000000000.000"},
               {2147483647 / 40.0, "53687091.175"}};
  for (const Case& c : cases) EXPECT_EQ(quick(c.value), c.text) << c.text;
}

TEST(FormatMillis, AgreesWithExactFormatterEverywhere) {
  // A fixed seed, so a failing value comes up again in the next run.
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<std::int32_t> plotterUnits(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<int> ticks(-4000, 4000);
  for (int i = 0; i < 200000; ++i) {
    // Pen positions, ticks added to them, thousandths near halves, and arbitrary bit patterns.
    double pen = plotterUnits(random) / 40.0;
    double tick = ticks(random) / 8000.0;
    // The quotient is itself rounded and may land on either side of the half; nextafter adds the
    // neighbour nearer to zero.
    double nearHalf = (static_cast<double>(plotterUnits(random)) + 0.5) / 1000.0;
    double bits;
    // Arbitrary bits include infinities, NaNs and huge values.
    std::uint64_t pattern = random();
    std::memcpy(&bits, &pattern, sizeof bits);
    for (double value : {pen, pen + tick, pen - tick, nearHalf, std::nextafter(nearHalf, 0.0), bits})
      ASSERT_EQ(quick(value), exact(value)) << value;
  }
}

TEST(FormatPlotterUnits, SameTextAsTheQuotientByForty) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int32_t> plotterUnits(INT32_MIN, INT32_MAX);
  // INT32_MIN is listed because its negation does not fit in 32 bits.
  std::vector<std::int32_t> units = {0, 1, -1, 39, -39, 40, 20, -20, INT32_MAX, INT32_MIN, INT32_MIN + 1};
  for (int i = 0; i < 200000; ++i) units.push_back(plotterUnits(random));
  // Every value of the first metres, where the digits come from a table, and past its end.
  for (std::int32_t n = -41000; n <= 41000; ++n) units.push_back(n);
  for (std::int32_t n : units) {
    char text[maxNumberLength];
    ASSERT_EQ(std::string(text, formatPlotterUnits(text, n)), quick(n / 40.0)) << n;
  }
}

}  // namespace
}  // namespace converter
