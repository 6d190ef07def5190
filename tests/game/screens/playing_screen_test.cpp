// The 40-column playing screen: its rows, colours and colour table, the background pattern, the
// mouse probe and the refusal on a display without the 40-column mode.
#include <gtest/gtest.h>

#include <string>

#include "screens_test_support.h"

namespace game {
namespace {

using namespace console::literals;
using namespace game::testing;
using console::headless::cellOf;
using console::headless::rowText;

// The high hex digit is the background and the low one the foreground, so 0x39 is colour 9 on
// colour 3. ColourTableAfterSetup pins the same numbers in gameState; if a colour moves there,
// these two constants and the literal attributes in the tests below must move with it.
constexpr std::uint8_t frameAttribute = 0x39;    // colorFrame on colorBackground
constexpr std::uint8_t patternAttribute = 0x3A;  // colorPattern on colorBackground

// SetUp runs before each test and draws the screen anew on the shared con and gameState. That is
// why a test may overwrite cells, as the one for fillPatternToRowEnd does, without disturbing the
// others.
class PlayingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { startOnPlayingScreen(Script{}); }
};

TEST_F(PlayingScreenTest, BoardFrameRowsAreExact) {
  // The _cp suffix turns the text into code page 437, one byte per character. A string's size is
  // therefore also its width in columns, which the comparisons rely on.
  const std::string_view grid = " ╟─┼─┼─┼─┼─┼─╢ "_cp;
  const std::string_view expected[] = {
      "  A B C D E F  "_cp, " ╔═╤═╤═╤═╤═╤═╗ "_cp,
      "1║ │ │ │ │ │ ║1"_cp, grid,
      "2║ │ │ │ │ │ ║2"_cp, grid,
      "3║ │ │ │ │ │ ║3"_cp, grid,
      "4║ │ │ │ │ │ ║4"_cp, grid,
      "5║ │ │ │ │ │ ║5"_cp, grid,
      "6║ │ │ │ │ │ ║6"_cp, " ╚═╧═╧═╧═╧═╧═╝ "_cp,
      "  A B C D E F  "_cp,
  };
  // The board covers rows 4 to 18 and columns 13 to 27, 15 by 15 cells, so row 4 reads expected[0]
  // and row 18 reads expected[14], the repeated letters.
  for (int row = 4; row <= 18; ++row) {
    EXPECT_EQ(screenText(13, row, 15), expected[row - 4]) << "row " << row;
    for (int column = 13; column <= 27; ++column)
      EXPECT_EQ(console::readCell(con, column, row).attribute, frameAttribute) << column << "," << row;
    // The pattern frames the board on both sides.
    EXPECT_EQ(console::readCell(con, 12, row), patternCell(gameState)) << row;
    EXPECT_EQ(console::readCell(con, 28, row), patternCell(gameState)) << row;
  }
}

TEST_F(PlayingScreenTest, BoxesShowBestScoreAndBonus) {
  // Each entry gives the position of its leftmost character, and the length of the text decides
  // how many cells are compared: the nine characters at column 30 reach to column 38.
  const struct {
    int column, row;
    std::string_view text;
  } boxes[] = {
      {7, 10, "╔══╗"_cp},      {7, 11, "║  ║"_cp},    {7, 12, "╚══╝"_cp},      {30, 10, "╔══╗"_cp},
      {30, 11, "║  ║"_cp},     {30, 12, "╚══╝"_cp},   {30, 4, "╔═BONUS═╗"_cp}, {30, 5, "║      0║"_cp},
      {30, 6, "╚═══════╝"_cp}, {3, 4, "╔═BEST═╗"_cp}, {3, 5, "║     0║"_cp},   {3, 6, "╚══════╝"_cp},
  };
  for (const auto& box : boxes)
    EXPECT_EQ(screenText(box.column, box.row, static_cast<int>(box.text.size())), box.text)
        << box.column << "," << box.row;
  EXPECT_EQ(console::readCell(con, 3, 4).attribute, frameAttribute);
  // The best score is right-aligned: its row starts at column 3 with the border, five blanks fill
  // columns 4 to 8, and the 0 stands in column 9. 0x3B is colorGlow, 11, on background 3.
  EXPECT_EQ(console::readCell(con, 9, 5).attribute, 0x3B) << "the best score is in the glowing colour";
}

TEST_F(PlayingScreenTest, EverythingElseIsPatternAndTheProbeRowIsRestored) {
  // The probe's row 2 and the outer rows, where nothing but the pattern is left.
  for (int row : {1, 2, 3, 19, 20, 21, 22, 23, 24, 25})
    for (int column = 1; column <= 40; ++column)
      EXPECT_EQ(console::readCell(con, column, row), patternCell(gameState)) << column << "," << row;
  // The loops compare cells with whatever patternCell returns, so they would pass with a wrong
  // pattern too. This line ties that result to a fixed character and attribute.
  EXPECT_EQ(patternCell(gameState), (console::Cell{0xB0, patternAttribute}));
  EXPECT_EQ(console::textAttribute(con), 0x3F) << "highlight on background when set-up returns";
}

TEST_F(PlayingScreenTest, ColourTableAfterSetup) {
  // With each register equal to its own number, text colour n shows DAC entry n, so the entries
  // checked below are the colours seen on screen. A plain mode set leaves register 6 at 20
  // instead.
  for (int reg = 0; reg < 16; ++reg) EXPECT_EQ(console::paletteRegister(con, reg), reg) << reg;
  // DAC components run from 0 to 63, so {63, 63, 21} is full red and green with a third of blue.
  const struct {
    int entry;
    console::Rgb rgb;
  } loaded[] = {
      {1, {63, 63, 21}}, {6, {63, 63, 21}}, {2, {63, 0, 0}},    {5, {63, 0, 0}},
      {3, {0, 0, 21}},   {4, {0, 21, 42}},  {9, {21, 42, 42}},  {14, {21, 42, 42}},
      {10, {0, 21, 42}}, {13, {0, 21, 42}}, {15, {63, 63, 63}}, {8, {63, 63, 63}},
  };
  for (const auto& e : loaded) EXPECT_EQ(console::readDacEntry(con, e.entry), e.rgb) << "entry " << e.entry;
  // Entries 0, 7, 11 and 12 keep what the mode set gave them.
  EXPECT_EQ(console::readDacEntry(con, 0), (console::Rgb{0, 0, 0}));
  // The mode set's values follow from the bits of the entry number, read as rgbRGB with 42 for a
  // capital and 21 for a small letter. Entry 11 is 001011: green 42 and blue 42 + 21 = 63. Entry
  // 12 is 001100: red 42 and blue 21.
  EXPECT_EQ(console::readDacEntry(con, 7), (console::Rgb{42, 42, 42}));
  EXPECT_EQ(console::readDacEntry(con, 11), (console::Rgb{0, 42, 63}));
  EXPECT_EQ(console::readDacEntry(con, 12), (console::Rgb{42, 0, 21}));
  EXPECT_EQ(gameState.colorGold, 1);
  EXPECT_EQ(gameState.colorRubin, 2);
  EXPECT_EQ(gameState.colorBackground, 3);
  EXPECT_EQ(gameState.colorFrame, 9);
  EXPECT_EQ(gameState.colorPattern, 10);
  EXPECT_EQ(gameState.colorHighlight, 15);
  EXPECT_EQ(gameState.colorGlow, 11);
}

TEST_F(PlayingScreenTest, FillPatternRunsFromTheCursorToTheRowEndAndLeavesTheCursor) {
  // The three starts are the edge cases and a middle one: only the last cell of a row, a whole
  // row, and the right half from column 21.
  const struct { int column, row; } starts[] = {{40, 7}, {1, 19}, {21, 20}};
  for (const auto& start : starts) {
    // The row is first filled with a cell that differs from the pattern in character and
    // attribute, so a write to the left of the cursor would show.
    for (int column = 1; column <= 40; ++column) console::writeCell(con, column, start.row, console::Cell{'x', 0x07});
    console::gotoXY(con, start.column, start.row);
    fillPatternToRowEnd(testGame());
    EXPECT_EQ(console::whereX(con), start.column);
    EXPECT_EQ(console::whereY(con), start.row);
    for (int column = 1; column <= 40; ++column) {
      const console::Cell expected = column >= start.column ? patternCell(gameState) : console::Cell{'x', 0x07};
      EXPECT_EQ(console::readCell(con, column, start.row), expected) << column << "," << start.row;
    }
  }
}

TEST(PlayingScreenRun, MouseProbeShowsItsResultForHalfASecond) {
  const struct {
    bool mouse;
    std::string_view text;
  } cases[] = {{true, "Prüfe Maus ... ok!"_cp}, {false, "Prüfe Maus ... keine gefunden!"_cp}};
  for (const auto& c : cases) {
    Options options;
    options.mousePresent = c.mouse;
    // The blank closes the title screen. The script is over after the capture, and the end of
    // keyboard input ends the run like Escape, hence the exit code 0.
    const Result r = runKlaxe(Script{}.after(1).key(' ').waitFor(c.text).capture("probe"), options);
    // The pointer leads into r.captures, so r has to outlive it.
    const Snapshot* probe = captureNamed(r, "probe");
    ASSERT_NE(probe, nullptr) << c.text;
    EXPECT_EQ(textAt(*probe, 2, 2, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(cellOf(*probe, 2, 2).attribute, 0x3F);
    EXPECT_EQ(r.exitCode, 0);
  }
}

TEST(PlayingScreenRun, DisplayWithoutFortyColumnsShowsOnlyTheRefusal) {
  Options options;
  options.refuse40Columns = true;
  const Result r = runKlaxe(Script{}.after(1).key(' ').waitFor("[Taste]").capture("refusal").key('x'), options);
  const Snapshot* refusal = captureNamed(r, "refusal");
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->mode, console::mode80x25);
  const std::string lines[] = {
      "Achherrjeherrjemine!",
      "",
      "Ich kann Ihren Bildschirm nicht auf 40 Zeichen pro Zeile umschalten.",
      "",
      "Geben Sie dieses Spiel doch bitte an einen Anwender weiter, der eine",
      "VGA-Karte in seinem PC hat...",
      "",
      "[Taste]",
  };
  // Eight line breaks leave the cursor one row below the last line, so going back 8 rows finds the
  // first line wherever the text began. With the cursor on row 10, for instance, the text starts
  // on row 2.
  const int top = refusal->cursorRow - 8;  // each line ended by a line break
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(rowText(*refusal, top + i), lines[i] + std::string(80 - lines[i].size(), ' ')) << "line " << i + 1;
  EXPECT_FALSE(console::headless::shows(*refusal, "Name Spieler"));
  // After the key: the start mode, cleared in the start colours, and exit code 0.
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.last.mode, console::mode80x25);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(r.last, row), std::string(80, ' ')) << row;
  EXPECT_EQ(cellOf(r.last, 1, 1).attribute, 0x07);
}

}  // namespace
}  // namespace game
