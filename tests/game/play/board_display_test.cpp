// What a move draws on the playing screen and plays on the speaker.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/console_state.h"
#include "console/testing/headless.h"
#include "game/play/board_display.h"
#include "game/play/moves.h"
#include "game/play/screen_layout.h"
#include "game/play/sound_effects.h"
#include "play_fixture.h"

namespace game {
namespace {

using namespace console::literals;
using testing::loadBoard;

// Reads the stored character codes as single bytes, so expected texts with frame characters or
// umlauts need the _cp literal to compare equal.
std::string screenText(int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += static_cast<char>(console::readCell(con, c, row).character);
  return text;
}

// The low four bits of an attribute hold the text colour; the bits above them hold the background.
int foreground(int column, int row) { return console::readCell(con, column, row).attribute & 0x0F; }

// Covers the whole 40 by 25 screen with a marker, so that a cell the code under test did not write
// can be told from one it wrote as a blank.
void fillScreen(std::uint8_t character) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 40; ++column) console::writeCell(con, column, row, {character, 0x3A});
}

const std::vector<console::SpeakerChange>& speakerTimeline() { return con.speaker.timeline; }

using BoardDisplayTest = testing::GameFixture;

// The block starts one cell left of and above the move, but its first column and row stay within 1
// to 4 so that three cells fit. Cell 6,6 would start at 5,5 and is pulled back to 4,4; cell 1,4
// would start at 0,3 and becomes 1,3.
TEST_F(BoardDisplayTest, RedrawBlockCoversTheThreeByThreeBlockKeptInsideTheBoard) {
  const struct {
    int col, row, firstCol, firstRow;
  } cases[] = {
      {1, 1, 1, 1}, {6, 6, 4, 4}, {3, 3, 2, 2}, {1, 4, 1, 3}, {5, 6, 4, 4}, {2, 5, 1, 4},
  };
  for (const auto& c : cases) {
    fillScreen('x');
    redrawBlock(con, gameState, c.col, c.row);
    for (int col = 1; col <= boardSize; ++col)
      for (int row = 1; row <= boardSize; ++row) {
        const bool inBlock = col >= c.firstCol && col <= c.firstCol + 2 && row >= c.firstRow && row <= c.firstRow + 2;
        // The board is empty here, so each redrawn cell turns into a blank while the cells outside
        // the block keep the marker.
        EXPECT_EQ(console::readCell(con, cellScreenColumn(col), cellScreenRow(row)).character, inBlock ? ' ' : 'x')
            << "redraw around " << c.col << "," << c.row << " at cell " << col << "," << row;
      }
  }
}

TEST_F(BoardDisplayTest, RedrawShowsCountsInTheOwnersColourAndEmptyCellsAsRubinBlanks) {
  fillScreen('x');
  loadBoard({"g1 r2 . . . .", "g3 . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."});
  redrawBlock(con, gameState, 1, 1);
  // Neighbouring cells lie two screen columns and two screen rows apart: A1 is at 15,6, B1 at 17,6
  // and A2 at 15,8. The x left at column 16 shows that the redraw writes the cells and not the
  // separators between them.
  EXPECT_EQ(screenText(15, 6, 3), "1x2");
  EXPECT_EQ(foreground(15, 6), gameState.colorGold);
  EXPECT_EQ(foreground(17, 6), gameState.colorRubin);
  EXPECT_EQ(screenText(15, 8, 3), "3x ");
  EXPECT_EQ(foreground(15, 8), gameState.colorGold);
  EXPECT_EQ(foreground(17, 8), gameState.colorRubin);  // empty: a blank in Rubin's colour
  EXPECT_EQ(console::readCell(con, 17, 8).attribute >> 4, gameState.colorBackground);
}

// Totals are padded to two places and the bonus to seven. The padding is a minimum width: 123
// starts at the same column 31 as a shorter total would and runs on to column 33.
TEST_F(BoardDisplayTest, TotalsAndBonusSitRightAlignedInTheirBoxes) {
  gameState.pieceTotal[gold] = 7;
  gameState.pieceTotal[rubin] = 123;
  showPieceTotals(con, gameState);
  EXPECT_EQ(screenText(8, 11, 2), " 7");
  EXPECT_EQ(foreground(9, 11), gameState.colorGold);
  EXPECT_EQ(screenText(31, 11, 3), "123") << "a wider number takes the room it needs";
  EXPECT_EQ(foreground(31, 11), gameState.colorRubin);

  // The bonus takes the colour of the current player, so both players are tried, with the second
  // value overwriting the first in the same box.
  gameState.currentPlayer = rubin;
  gameState.bonus = 0;
  showBonus(con, gameState);
  EXPECT_EQ(screenText(31, 5, 7), "      0");
  EXPECT_EQ(foreground(37, 5), gameState.colorRubin);
  gameState.currentPlayer = gold;
  gameState.bonus = 39304;
  showBonus(con, gameState);
  EXPECT_EQ(screenText(31, 5, 7), "  39304");
  EXPECT_EQ(foreground(37, 5), gameState.colorGold);
}

// Gold's score is right-aligned in columns 14 to 19 and Rubin's is left-aligned from column 21, so
// both meet at the divider in column 20.
TEST_F(BoardDisplayTest, ScorePanelFrameAndScores) {
  gameState.score[gold] = 42;
  gameState.score[rubin] = 1060;
  drawScorePanel(con, gameState);
  EXPECT_EQ(screenText(13, 1, 15), "╔══════╤══════╗"_cp);
  EXPECT_EQ(screenText(13, 2, 15), "║    42│1060  ║"_cp);
  EXPECT_EQ(screenText(13, 3, 15), "╚══════╧══════╝"_cp);
  EXPECT_EQ(foreground(13, 1), gameState.colorFrame);
  EXPECT_EQ(foreground(19, 2), gameState.colorGold);
  EXPECT_EQ(foreground(20, 2), gameState.colorFrame);
  EXPECT_EQ(foreground(21, 2), gameState.colorRubin);
}

// Seven digits need one column more than Gold's six. The number fills columns 14 to 20, the
// divider moves to 21 and Rubin's score starts at 22.
TEST_F(BoardDisplayTest, LongGoldScorePushesTheDividerAndRubinsScoreRight) {
  gameState.score[gold] = 1234567;
  gameState.score[rubin] = 89;
  drawScorePanel(con, gameState);
  EXPECT_EQ(screenText(14, 2, 11), std::string("1234567│89 "_cp));
  EXPECT_EQ(foreground(21, 2), gameState.colorFrame);
}

TEST_F(BoardDisplayTest, PlayerPanelsFillRowsTwentyOneToTwentyFiveAndNothingAboveMoves) {
  fillScreen('x');
  // A single different character just above the panels exposes scrolling. If writing the lower
  // right corner pushed the screen up, the y would leave row 20, while a screen full of equal
  // markers would look unchanged there.
  console::writeCell(con, 5, 20, {'y', 0x3A});
  drawPlayerPanels(con, gameState);
  EXPECT_EQ(screenText(1, 21, 40), "╔══════════════════╗╔══════════════════╗"_cp);
  EXPECT_EQ(screenText(1, 22, 40), "║                  ║║                  ║"_cp);
  EXPECT_EQ(screenText(1, 23, 40), "╟──────────────────╢╟──────────────────╢"_cp);
  EXPECT_EQ(screenText(1, 24, 40), "║                  ║║                  ║"_cp);
  EXPECT_EQ(screenText(1, 25, 40), "╚══════════════════╝╚══════════════════╝"_cp);
  EXPECT_EQ(foreground(40, 25), gameState.colorFrame);
  EXPECT_EQ(screenText(1, 1, 40), std::string(40, 'x'));
  EXPECT_EQ(screenText(1, 20, 6), "xxxxyx");
}

// ---- Highlights and sounds of a move ---------------------------------------------------------

TEST_F(BoardDisplayTest, PlacementWithSoundSweepsUpInFourHertzStepsThenFallsSilentAfterTenMilliseconds) {
  gameState.soundEffects = true;
  gameState.currentPlayer = gold;
  // The timeline keeps growing, so its length before the call marks where this placement's own
  // changes begin.
  const std::size_t first = speakerTimeline().size();
  playPlacement(testGame(), {3, 3});
  const std::vector<console::SpeakerChange> changes(speakerTimeline().begin() + static_cast<long>(first),
                                                    speakerTimeline().end());
  ASSERT_GE(changes.size(), 3u);
  const int start_hz = static_cast<int>(changes.front().frequency_hz);
  // The last entry is the silence, which makes the one before it the final tone of the sweep.
  const int end_hz = static_cast<int>(changes[changes.size() - 2].frequency_hz);
  // Start and end differ from one placement to the next, so only their ranges are fixed: the sweep
  // begins at 1600 to 3196 Hz and ends at 4000 to 11996 Hz.
  EXPECT_GE(start_hz, 1600);
  EXPECT_LE(start_hz, 3196);
  EXPECT_GE(end_hz, 4000);
  EXPECT_LE(end_hz, 11996);
  // The loop stops short of the closing silence, whose frequency of 0 does not continue the steps.
  // A sweep from 1600 Hz goes on with 1604 and 1608.
  for (std::size_t i = 1; i + 1 < changes.size(); ++i)
    ASSERT_EQ(changes[i].frequency_hz, changes[i - 1].frequency_hz + 4) << "step " << i;
  EXPECT_EQ(changes.back().frequency_hz, 0u);
  EXPECT_GE(changes.back().time_us - changes[changes.size() - 2].time_us, 10'000u);
  // The block redraw turns the highlighted count back to the owner's colour.
  EXPECT_EQ(foreground(19, 10), gameState.colorGold);
}

// Without sound the timeline gains no entry at all, not even a silence, and the new count stands
// in the owner's colour as soon as the call returns.
TEST_F(BoardDisplayTest, PlacementWithoutSoundIsSilentAndShowsNoHighlight) {
  gameState.currentPlayer = rubin;
  const std::size_t first = speakerTimeline().size();
  playPlacement(testGame(), {3, 3});
  EXPECT_EQ(speakerTimeline().size(), first);
  EXPECT_EQ(screenText(19, 10, 1), "1");
  EXPECT_EQ(foreground(19, 10), gameState.colorRubin);
}

// Each burst sweeps down in 1 Hz steps; its last tone sounds through the 20 ms pause and the
// redraw, then the speaker falls silent.
TEST_F(BoardDisplayTest, BurstWithSoundSweepsDownThenPausesTwentyMillisecondsBeforeSilence) {
  loadBoard({"g1 . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . r1"});
  gameState.currentPlayer = gold;
  // The corner already holds one piece, so this second one overfills it and the reaction has a
  // burst to play.
  playPlacement(testGame(), {1, 1});
  gameState.soundEffects = true;
  const std::size_t first = speakerTimeline().size();
  playChainReaction(testGame());
  const std::vector<console::SpeakerChange> changes(speakerTimeline().begin() + static_cast<long>(first),
                                                    speakerTimeline().end());
  ASSERT_GE(changes.size(), 3u);
  EXPECT_GE(changes.front().frequency_hz, 8000u);
  EXPECT_LE(changes.front().frequency_hz, 8999u);
  const console::SpeakerChange& lastTone = changes[changes.size() - 2];
  EXPECT_GE(lastTone.frequency_hz, 2000u);
  EXPECT_LE(lastTone.frequency_hz, 5999u);
  // The unbroken descent over all tones also shows that there was just one burst, since a second
  // sweep would jump back up to 8000 Hz or more.
  for (std::size_t i = 1; i + 1 < changes.size(); ++i)
    ASSERT_EQ(changes[i].frequency_hz + 1, changes[i - 1].frequency_hz) << "step " << i;
  EXPECT_EQ(changes.back().frequency_hz, 0u);
  EXPECT_GE(changes.back().time_us - lastTone.time_us, 20'000u);
  // A1 has given its two pieces away: it is blank now, and B1 and A2 hold one each.
  EXPECT_EQ(screenText(15, 6, 3), "  1");
  EXPECT_EQ(screenText(15, 8, 1), "1");
}

TEST_F(BoardDisplayTest, ToneStepSoundsFortyTimesNForOneMillisecondAndStaysOn) {
  const std::size_t first = speakerTimeline().size();
  const long long before_ms = console::millisecondsOfDay(con);
  toneStep(con, 100);
  // Exactly one new entry means that the step does not silence the speaker itself. Whoever strings
  // steps into a sweep has to end it with a silence.
  ASSERT_EQ(speakerTimeline().size(), first + 1);
  EXPECT_EQ(speakerTimeline().back().frequency_hz, 4000u);
  // The step advances the machine's clock by its own length, which is how the test can measure it.
  EXPECT_EQ(console::millisecondsOfDay(con) - before_ms, 1);
}

}  // namespace
}  // namespace game
