// Teletype output, windows, number formatting and line input on the emulated screen.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/console_state.h"
#include "console/testing/headless.h"
#include "support/number_format.h"

using namespace console;
using namespace console::literals;

namespace {

// The tests write through the console's calls on a headless console, then read the emulated screen
// back as characters, attributes and cursor position. The fixture installs a console without input
// in the 80-column mode; the line input tests install it again with scripted keys before they
// read. Cells are read at screen positions, but the cursor counts from the window's corner, so the
// two differ as soon as a window is set. Number formatting is tested alone as well as through the
// console's writes.
std::string rowOf(Console& con, int row, int from = 1, int to = 80) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(readCell(con, c, row).character);
  return s;
}

class Teletype : public ::testing::Test {
 protected:
  Console con;
  void SetUp() override {
    headless::install(con, {});
    setMode(con, mode80x25);
  }
};

TEST_F(Teletype, WrapsAtTheWindowEdgeAndScrollsOnlyTheWindow) {
  gotoXY(con, 1, 25);
  write(con, "outside"_cp);
  window(con, 11, 3, 15, 5);  // 5 columns, 3 rows
  write(con, "abcdefghijklmnopq"_cp);
  // 17 characters in 5 columns: rows "abcde","fghij","klmno" then "pq" scrolls the window once.
  EXPECT_EQ(rowOf(con, 3, 11, 15), "fghij");
  EXPECT_EQ(rowOf(con, 4, 11, 15), "klmno");
  EXPECT_EQ(rowOf(con, 5, 11, 15), "pq   ");
  // Counted within the window: the cursor behind "pq" stands at screen column 13, row 5.
  EXPECT_EQ(whereX(con), 3);
  EXPECT_EQ(whereY(con), 3);
  EXPECT_EQ(rowOf(con, 25, 1, 7), "outside");
  EXPECT_EQ(rowOf(con, 2, 11, 15), "     ");
}

TEST_F(Teletype, CarriageReturnLineEndAndScrollAtTheLastRow) {
  gotoXY(con, 1, 25);
  write(con, "last"_cp);
  carriageReturn(con);
  // The carriage return moves the cursor but erases nothing, so this letter replaces only the "l"
  // and "ast" stays.
  write(con, "L"_cp);
  EXPECT_EQ(rowOf(con, 25, 1, 4), "Last");
  // On the last row a line end scrolls: the text moves up to row 24 and the cursor stays in row
  // 25.
  lineEnd(con);
  EXPECT_EQ(rowOf(con, 24, 1, 4), "Last");
  EXPECT_EQ(whereY(con), 25);
  EXPECT_EQ(whereX(con), 1);
}

TEST_F(Teletype, ClearToEndOfRowAndInsertRowUseTheCurrentAttribute) {
  window(con, 1, 1, 10, 3);
  // The thirtieth character fills the window's last cell and scrolls at once, without waiting for
  // another; that is why the a's are already gone.
  write(con,
        "aaaaaaaaaa"_cp
        "bbbbbbbbbb"_cp
        "cccccccccc"_cp);  // scrolled: rows b, c, blank
  textAttr(con, 0x1E);
  gotoXY(con, 4, 1);
  clrEol(con);
  EXPECT_EQ(rowOf(con, 1, 1, 10), "bbb       ");
  // Only the cleared cells, columns 4 to 10, take the new attribute; the letters before them keep
  // the old one.
  EXPECT_EQ(readCell(con, 10, 1).attribute, 0x1E);
  EXPECT_EQ(readCell(con, 3, 1).attribute, 0x07);
  gotoXY(con, 1, 1);
  insLine(con);
  EXPECT_EQ(rowOf(con, 1, 1, 10), "          ");
  EXPECT_EQ(rowOf(con, 2, 1, 10), "bbb       ");
  EXPECT_EQ(rowOf(con, 3, 1, 10), "cccccccccc");  // the window's last row is lost, the screen below stays
}

TEST_F(Teletype, ClearWindowHomesTheCursorAndModeSetResetsEverything) {
  window(con, 5, 5, 10, 10);
  textBackground(con, 1);
  clrScr(con);
  // The background number goes into the attribute's upper half, so 0x07 becomes 0x17. Column 4,
  // just left of the window, must keep its old attribute.
  EXPECT_EQ(readCell(con, 5, 5).attribute, 0x17);
  EXPECT_EQ(readCell(con, 4, 5).attribute, 0x07);
  EXPECT_EQ(whereX(con), 1);
  setMode(con, mode40x25);
  EXPECT_EQ(screenColumns(con), 40);
  // The mode set drops the window as well as the background colour chosen above.
  WindowRect w = currentWindow(con);
  EXPECT_EQ(w.right, 40);
  EXPECT_EQ(w.bottom, 25);
  EXPECT_EQ(readCell(con, 5, 5).attribute, 0x07);
}

// The width is a minimum: shorter texts are padded on the left, and 0 pads nothing.
struct NumberCase {
  double value;
  int width, decimals;
  const char* text;
};

TEST(NumberFormat, RealsRoundHalvesAwayFromZeroOnTheExactBinaryValue) {
  const NumberCase cases[] = {
      {0.9375, 0, 3, "0.938"},  // exact half: 1 - 1/16
      {1.0625, 0, 3, "1.063"},  // printf's %.3f gives 1.062
      {-1.0625, 0, 3, "-1.063"},
      {14.1625 - 1e-12, 0, 3, "14.162"},  // just below a half
      {14.16249999999999, 0, 3, "14.162"},
      {2.0005, 0, 3, "2.001"},  // 2.0005 is slightly above the half in binary
      {-0.0004, 0, 3, "-0.000"},
      {0.0, 7, 3, "  0.000"},
      {12.5, 0, 3, "12.500"},
      {1e20, 0, 3, "100000000000000000000.000"},
      {-1e20, 0, 3, "-100000000000000000000.000"},
      {1234567.0, 7, 3, "1234567.000"},  // a longer number takes the room it needs
      {0.5, 0, 0, "1"},
      {2.5, 4, 0, "   3"},
      {9.9995, 0, 3, "9.999"},                // 9.9995 lies below the half in binary
      {999.9995117187500, 0, 3, "1000.000"},  // exactly representable half carries into a new digit
  };
  // The number is formatted first and then aligned in the same buffer: 2.5 without decimals rounds
  // to "3", and width 4 puts three blanks before it.
  for (const NumberCase& c : cases) {
    char buffer[support::maxFixedLength];
    std::string text = support::rightAligned(buffer, support::formatFixed(buffer, c.value, c.decimals), c.width);
    EXPECT_EQ(text, c.text) << "value " << c.value;
  }
}

TEST_F(Teletype, WriteIntAndRealRightAlignInTheirField) {
  writeInt(con, 42, 6);
  writeInt(con, -7);
  writeReal(con, 3.14159, 8, 2);
  writeInt(con, 1234567, 3);
  // The fields follow each other without gaps: 6 columns, 2 for "-7" without a width, 8, then 7
  // because the last number outgrows its width of 3. That makes 23, and the last column is still
  // blank.
  EXPECT_EQ(rowOf(con, 1, 1, 24), "    42-7    3.141234567 ");
}

TEST_F(Teletype, ReadLineEditsWithBackspaceAndEscapeAndStopsAtTheLimit) {
  headless::Script s;
  // Backspace turns "abc" into "ab", "x" makes it "abx", and Escape empties the line. Of "hello
  // world" only the first five characters fit the limit; the rest are dropped until Enter.
  s.keys("abc"_cp).key(keyBackspace).keys("x"_cp).key(keyEscape).keys("hello world"_cp).key(keyEnter);
  headless::install(con, s);
  setMode(con, mode80x25);
  write(con, "? "_cp);
  std::string line = readLine(con, 5);
  EXPECT_EQ(line, "hello");
  // What was rubbed out is gone from the screen too, while the prompt in front of the input stays.
  EXPECT_EQ(rowOf(con, 1, 1, 10), "? hello   ");
  EXPECT_EQ(whereY(con), 2);  // Enter ends the line on screen too
  EXPECT_EQ(whereX(con), 1);
}

TEST_F(Teletype, ReadLineIgnoresExtendedKeysAndReturnsWhatWasTypedAtEndOfInput) {
  headless::Script s;
  s.extended(scanLeft).keys("ab"_cp);
  headless::install(con, s);
  // The script ends without Enter, so the end of the input must finish the line instead of leaving
  // the call waiting.
  EXPECT_EQ(readLine(con, 10), "ab");
  EXPECT_TRUE(inputEnded(con));
  // Once the input has ended, a key read gives Escape, so a loop that leaves on Escape still ends.
  EXPECT_EQ(readKey(con), keyEscape);
}

}  // namespace
