// Teletype output, windows, number formatting and line input on the emulated screen.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless.h"
#include "console/number_format.h"

using namespace console;
using namespace console::literals;

namespace {

std::string rowOf(int row, int from = 1, int to = 80) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(readCell(c, row).character);
  return s;
}

class Teletype : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::install({});
    setMode(mode80x25);
  }
};

TEST_F(Teletype, WrapsAtTheWindowEdgeAndScrollsOnlyTheWindow) {
  gotoXY(1, 25);
  write("outside"_cp);
  window(11, 3, 15, 5);  // 5 columns, 3 rows
  write("abcdefghijklmnopq"_cp);
  // 17 characters in 5 columns: rows "abcde","fghij","klmno" then "pq" scrolls the window once.
  EXPECT_EQ(rowOf(3, 11, 15), "fghij");
  EXPECT_EQ(rowOf(4, 11, 15), "klmno");
  EXPECT_EQ(rowOf(5, 11, 15), "pq   ");
  EXPECT_EQ(whereX(), 3);
  EXPECT_EQ(whereY(), 3);
  EXPECT_EQ(rowOf(25, 1, 7), "outside");
  EXPECT_EQ(rowOf(2, 11, 15), "     ");
}

TEST_F(Teletype, CarriageReturnLineEndAndScrollAtTheLastRow) {
  gotoXY(1, 25);
  write("last"_cp);
  carriageReturn();
  write("L"_cp);
  EXPECT_EQ(rowOf(25, 1, 4), "Last");
  lineEnd();
  EXPECT_EQ(rowOf(24, 1, 4), "Last");
  EXPECT_EQ(whereY(), 25);
  EXPECT_EQ(whereX(), 1);
}

TEST_F(Teletype, ClearToEndOfRowAndInsertRowUseTheCurrentAttribute) {
  window(1, 1, 10, 3);
  write("aaaaaaaaaa"_cp "bbbbbbbbbb"_cp "cccccccccc"_cp);  // scrolled: rows b, c, blank
  textAttr(0x1E);
  gotoXY(4, 1);
  clrEol();
  EXPECT_EQ(rowOf(1, 1, 10), "bbb       ");
  EXPECT_EQ(readCell(10, 1).attribute, 0x1E);
  EXPECT_EQ(readCell(3, 1).attribute, 0x07);
  gotoXY(1, 1);
  insLine();
  EXPECT_EQ(rowOf(1, 1, 10), "          ");
  EXPECT_EQ(rowOf(2, 1, 10), "bbb       ");
  EXPECT_EQ(rowOf(3, 1, 10), "cccccccccc");  // the window's last row is lost, the screen below stays
}

TEST_F(Teletype, ClearWindowHomesTheCursorAndModeSetResetsEverything) {
  window(5, 5, 10, 10);
  textBackground(1);
  clrScr();
  EXPECT_EQ(readCell(5, 5).attribute, 0x17);
  EXPECT_EQ(readCell(4, 5).attribute, 0x07);
  EXPECT_EQ(whereX(), 1);
  setMode(mode40x25);
  EXPECT_EQ(screenColumns(), 40);
  WindowRect w = currentWindow();
  EXPECT_EQ(w.right, 40);
  EXPECT_EQ(w.bottom, 25);
  EXPECT_EQ(readCell(5, 5).attribute, 0x07);
}

struct NumberCase {
  double value;
  int width, decimals;
  const char* text;
};

TEST(NumberFormat, RealsRoundHalvesAwayFromZeroOnTheExactBinaryValue) {
  const NumberCase cases[] = {
      {0.9375, 0, 3, "0.938"},            // exact half: 1 - 1/16
      {1.0625, 0, 3, "1.063"},            // printf's %.3f gives 1.062
      {-1.0625, 0, 3, "-1.063"},
      {14.1625 - 1e-12, 0, 3, "14.162"},  // just below a half
      {14.16249999999999, 0, 3, "14.162"},
      {2.0005, 0, 3, "2.001"},            // 2.0005 is slightly above the half in binary
      {-0.0004, 0, 3, "-0.000"},
      {0.0, 7, 3, "  0.000"},
      {12.5, 0, 3, "12.500"},
      {1e20, 0, 3, "100000000000000000000.000"},
      {-1e20, 0, 3, "-100000000000000000000.000"},
      {1234567.0, 7, 3, "1234567.000"},   // a longer number takes the room it needs
      {0.5, 0, 0, "1"},
      {2.5, 4, 0, "   3"},
      {9.9995, 0, 3, "9.999"},            // 9.9995 lies below the half in binary
      {999.9995117187500, 0, 3, "1000.000"},  // exactly representable half carries into a new digit
  };
  for (const NumberCase& c : cases) {
    char buffer[maxFixedLength];
    std::string text = rightAligned(buffer, formatFixed(buffer, c.value, c.decimals), c.width);
    EXPECT_EQ(text, c.text) << "value " << c.value;
  }
}

TEST_F(Teletype, WriteIntAndRealRightAlignInTheirField) {
  writeInt(42, 6);
  writeInt(-7);
  writeReal(3.14159, 8, 2);
  writeInt(1234567, 3);
  EXPECT_EQ(rowOf(1, 1, 24), "    42-7    3.141234567 ");
}

TEST_F(Teletype, ReadLineEditsWithBackspaceAndEscapeAndStopsAtTheLimit) {
  headless::Script s;
  s.keys("abc"_cp).key(keyBackspace).keys("x"_cp).key(keyEscape).keys("hello world"_cp).key(keyEnter);
  headless::install(s);
  setMode(mode80x25);
  write("? "_cp);
  std::string line = readLine(5);
  EXPECT_EQ(line, "hello");
  EXPECT_EQ(rowOf(1, 1, 10), "? hello   ");
  EXPECT_EQ(whereY(), 2);  // Enter ends the line on screen too
  EXPECT_EQ(whereX(), 1);
}

TEST_F(Teletype, ReadLineIgnoresExtendedKeysAndReturnsWhatWasTypedAtEndOfInput) {
  headless::Script s;
  s.extended(scanLeft).keys("ab"_cp);
  headless::install(s);
  EXPECT_EQ(readLine(10), "ab");
  EXPECT_TRUE(inputEnded());
  EXPECT_EQ(readKey(), keyEscape);
}

}  // namespace
