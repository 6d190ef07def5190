// Paying out a won game: pieces and bonus into the winner's score, the tone pairs of the count,
// the labels in the player panels and the question for another game.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/play/board_display.h"
#include "game/screens/end_of_game.h"
#include "screens_test_support.h"

namespace game {
namespace {

using namespace game::testing;

struct Payout {
  std::uint8_t winner;
  std::int32_t pieces, bonus, winnerScore, loserScore;
  bool sound;
};

void prepareWin(const Payout& p) {
  GameState& s = gameState;
  s.currentPlayer = p.winner;
  s.pieceTotal[p.winner] = p.pieces;
  s.pieceTotal[opponentOf(p.winner)] = 0;
  s.bonus = p.bonus;
  s.score[p.winner] = p.winnerScore;
  s.score[opponentOf(p.winner)] = p.loserScore;
  s.soundEffects = p.sound;
  drawPlayerPanels(con, s);
}

TEST(ConcludeGame, PiecesAndBonusMoveIntoTheWinnersScore) {
  const struct {
    const char* name;
    Payout win;
    const char* keys;
    std::int32_t winnerScore;
    bool quit;
  } cases[] = {
      {"SevenPiecesNoBonus", {gold, 7, 0, 0, 0, false}, "n", 7, true},
      {"SixtyPiecesAndBonusOfAThousand", {rubin, 60, 1000, 5, 300, false}, "j", 1065, false},
      {"WithSoundTheSameSum", {gold, 3, 2, 10, 20, true}, "N", 15, true},
      {"KeyTypedDuringTheCountAnswersAtOnce", {gold, 5, 0, 0, 0, true}, "xj", 5, false},
  };
  for (const auto& c : cases) {
    startOnPlayingScreen(Script{}.keys(c.keys));
    prepareWin(c.win);
    const std::int32_t loserBefore = gameState.score[opponentOf(c.win.winner)];
    concludeGame(testGame());
    EXPECT_EQ(gameState.score[c.win.winner], c.winnerScore) << c.name;
    EXPECT_EQ(gameState.score[opponentOf(c.win.winner)], loserBefore) << c.name;
    EXPECT_EQ(gameState.pieceTotal[c.win.winner], 0) << c.name;
    EXPECT_EQ(gameState.bonus, 0) << c.name;
    EXPECT_EQ(gameState.quitRequested, c.quit) << c.name;
    const int totalColumn = c.win.winner == gold ? 8 : 31;
    EXPECT_EQ(screenText(totalColumn, 11, 2), " 0") << c.name;
    EXPECT_EQ(console::readCell(con, totalColumn + 1, 11).attribute & 0x0F, playerColor(gameState, c.win.winner))
        << c.name;
    EXPECT_EQ(screenText(31, 5, 7), "      0") << c.name;
    // The question row shows the pattern again.
    for (int column = 1; column <= 40; ++column)
      EXPECT_EQ(console::readCell(con, column, 20), patternCell(gameState)) << c.name;
  }
}

TEST(ConcludeGame, LabelsBlinkInThePlayersColours) {
  for (std::uint8_t winner : {gold, rubin}) {
    startOnPlayingScreen(Script{}.keys("n"));
    prepareWin({winner, 2, 0, 0, 0, false});
    concludeGame(testGame());
    const int winnerColumn = winner == gold ? 3 : 23, loserColumn = winner == gold ? 23 : 3;
    EXPECT_EQ(screenText(winnerColumn, 24, 12), " GEWONNEN ! ");
    EXPECT_EQ(screenText(loserColumn, 24, 12), " VERLOREN ! ");
    EXPECT_EQ(console::readCell(con, winnerColumn + 1, 24).attribute, 0xB0 | playerColor(gameState, winner));
    EXPECT_EQ(console::readCell(con, loserColumn + 1, 24).attribute, 0xB0 | playerColor(gameState, opponentOf(winner)));
  }
}

// In a child, so the speaker timeline comes back: one payout with the question answered no.
Payout childPayout;
int concludeInChild(console::Console&, int, char**) {
  freshRun();
  return playInChild([](Game& g) {
    g.state.savedVideoMode = console::mode80x25;
    setupPlayingScreen(g);
    prepareWin(childPayout);
    concludeGame(g);
    return 0;
  });
}

std::vector<console::SpeakerChange> speakerOfPayout(const Payout& p) {
  resetMachineForRun();
  runBestListPath() = freshBestListPath();
  childPayout = p;
  const Result r = console::headless::runProgram(con, concludeInChild, {}, Script{}.keys("n"));
  EXPECT_EQ(r.exitCode, 0);
  return r.speaker;
}

std::set<std::uint32_t> productsOf(std::uint32_t factor) {
  std::set<std::uint32_t> tones;
  for (std::uint32_t m = 100; m <= 199; ++m) tones.insert((m * factor) & 0xFFFF);
  return tones;
}

// First game: both scores 0, so the second tone of each pair of the first piece is 0 Hz and
// changes nothing; the second piece then has a gap of 1.
TEST(ConcludeGameSound, TonePairsFollowPiecesAndScoreGap) {
  const std::vector<console::SpeakerChange> speaker = speakerOfPayout({gold, 2, 0, 0, 0, true});
  // 10 tones of the first piece, 20 of the second, the end of the count, the end of the program.
  ASSERT_EQ(speaker.size(), 10u + 20u + 2u);
  const std::set<std::uint32_t> firstPiece = productsOf(2), secondPiece = productsOf(1);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_TRUE(firstPiece.count(speaker[i].frequency_hz)) << i << ": " << speaker[i].frequency_hz;
    // The 0 Hz tone in between leaves the first tone sounding for both waits of its pair.
    if (i > 0) {
      EXPECT_NEAR(static_cast<double>(speaker[i].time_us - speaker[i - 1].time_us), 4000.0, 50.0) << i;
    }
  }
  for (std::size_t i = 10; i < 30; ++i) {
    EXPECT_TRUE(secondPiece.count(speaker[i].frequency_hz)) << i << ": " << speaker[i].frequency_hz;
    // Between the pieces the counters are written, which takes a little screen output time.
    const double gap_us = i == 10 ? 4000.0 + 110.0 : 2000.0;
    EXPECT_NEAR(static_cast<double>(speaker[i].time_us - speaker[i - 1].time_us), gap_us, 50.0) << i;
  }
  EXPECT_EQ(speaker[30].frequency_hz, 0u);
  EXPECT_EQ(speaker[31].frequency_hz, 0u);
}

// The bonus runs down as fast as the screen output allows, which takes about as long as on a PC
// of the time: a bonus of 2744 over half a second, one tone per point, so that a display
// showing 60 frames a second shows a few dozen values on the way.
TEST(ConcludeGameSound, BonusCountDownTakesTheTimeOfItsScreenOutput) {
  const std::vector<console::SpeakerChange> speaker = speakerOfPayout({gold, 0, 2744, 0, 0, true});
  ASSERT_EQ(speaker.size(), 2744u + 2u);
  const std::uint64_t countDown_us = speaker[2744].time_us - speaker[0].time_us;
  EXPECT_GE(countDown_us, 250'000u);
  EXPECT_LE(countDown_us, 1'000'000u);
}

TEST(ConcludeGameSound, LargeScoreGapWrapsToSixteenBits) {
  const std::vector<console::SpeakerChange> speaker = speakerOfPayout({rubin, 1, 0, 1000, 0, true});
  ASSERT_EQ(speaker.size(), 20u + 2u);
  const std::set<std::uint32_t> firstTones = productsOf(1), wrapped = productsOf(1000);
  for (std::size_t i = 0; i < 20; i += 2) {
    EXPECT_TRUE(firstTones.count(speaker[i].frequency_hz)) << i;
    EXPECT_TRUE(wrapped.count(speaker[i + 1].frequency_hz)) << i + 1 << ": " << speaker[i + 1].frequency_hz;
    EXPECT_LT(speaker[i + 1].frequency_hz, 65536u);
  }
}

TEST(ConcludeGameSound, BonusPitchRisesAsTheBonusRunsOut) {
  const std::vector<console::SpeakerChange> speaker = speakerOfPayout({gold, 0, 3, 0, 0, true});
  ASSERT_EQ(speaker.size(), 3u + 2u);
  const struct { std::uint32_t low, high; } ranges[] = {{1942, 2330}, {1961, 2353}, {1980, 2376}};  // bonus 3, 2, 1
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_GE(speaker[i].frequency_hz, ranges[i].low) << i;
    EXPECT_LE(speaker[i].frequency_hz, ranges[i].high) << i;
  }
  // No wait between the points: only the time the speaker itself takes.
  EXPECT_LT(speaker[2].time_us - speaker[0].time_us, 1000u);
}

TEST(ConcludeGameSound, HugeBonusStartsBelowTheAudibleAndWithoutSoundNothingSounds) {
  const std::vector<console::SpeakerChange> quiet = speakerOfPayout({gold, 4, 500, 0, 0, false});
  for (const console::SpeakerChange& change : quiet) EXPECT_EQ(change.frequency_hz, 0u);

  const std::vector<console::SpeakerChange> huge = speakerOfPayout({gold, 0, 14000, 0, 0, true});
  ASSERT_GE(huge.size(), 3u);
  // Tones of 18 Hz or less change nothing: the first tone comes from a bonus below 12873.
  for (const console::SpeakerChange& change : huge) EXPECT_TRUE(change.frequency_hz == 0 || change.frequency_hz > 18);
  EXPECT_LE(huge.size(), 12872u + 2u);
}

}  // namespace
}  // namespace game
