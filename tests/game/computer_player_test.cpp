// The computer's ratings, its choice among equal cells and its pause.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "game/rules/computer_player.h"
#include "game_fixture.h"

namespace game {
namespace {

using testing::BoardText;
using testing::loadBoard;

using testing::emptyBoard;

struct RatingCase {
  const char* name;
  BoardText board;  // Gold is to move
  const char* cell;
  int rating;
};

// Each case names the rule of the rating table that decides it.
const RatingCase ratingCases[] = {
    {"EmptyCornerRule5", emptyBoard, "A1", -1},
    {"EmptyEdgeRule5", emptyBoard, "C1", -2},
    {"EmptyInteriorRule5", emptyBoard, "C3", -3},
    {"OwnCellNextToEnemyPiecesRule5",
     {". . . . . .", ". g2 r1 . . .", ". r1 . . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, "B2", 1},
    {"CriticalCellBurstingIntoCriticalEnemyRule1",
     {"g1 r2 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, "A1", 32767},
    {"EmptyCellNextToCriticalEnemyRule2",
     {". r2 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, "A1", -255},
    {"FullerCellNextToCriticalEnemyRatesLowerRule2",
     {". r2 . . . .", ". g2 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, "B2", -257},
    {"CellNextToRiperEnemyRule3",
     {". . . . . .", ". g1 r2 . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, "B2", -201},
    {"EqualRoomIsNotRiperRule5",
     {". . . . . .", ". g1 r1 . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, "B2", -1},
    // C3 critical; neighbours B3 (own, room 1), D3 (empty, room 3), C2 (enemy r1, room 2),
    // C4 (empty, room 3): one nearly full neighbour, one enemy piece.
    {"OwnCriticalCellRule4",
     {". . . . . .", ". . r1 . . .", ". g2 g3 . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, "C3", 0},
    // An empty corner has room 1 and counts as nearly full, and so do the mover's own cells.
    {"NearlyFullCountsEmptyCornersAndOwnCellsRule4",
     {". g2 g1 . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, "B1", 0},
};

void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.name; }

class RatingTest : public testing::GameFixture, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(RatingTest, MatchesTheRatingTable) {
  const RatingCase& c = GetParam();
  loadBoard(c.board);
  gameState.currentPlayer = gold;
  EXPECT_EQ(rateCell(c.cell[0] - 'A' + 1, c.cell[1] - '0'), c.rating);
}

INSTANTIATE_TEST_SUITE_P(Computer, RatingTest, ::testing::ValuesIn(ratingCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ComputerTest = testing::GameFixture;

TEST_F(ComputerTest, NeighbourTestsSeeOnlyTheBoardAndTheCurrentOpponent) {
  loadBoard({"r1 g2 . . . .", "r2 g1 g2 . . .", ". g3 . . . .", ". . . . . .", ". . . . . .", ". . . . . ."});
  gameState.cellOwner[3][0] = rubin;  // above C1 in the ring: critical if it were read
  gameState.currentPlayer = gold;
  EXPECT_TRUE(touchesCriticalEnemy(1, 3));  // A2 is Rubin's and critical
  EXPECT_TRUE(touchesCriticalEnemy(2, 1));  // A1: one piece fills a corner
  EXPECT_FALSE(touchesCriticalEnemy(3, 1));
  EXPECT_FALSE(touchesRiperEnemy(3, 1));
  EXPECT_TRUE(touchesRiperEnemy(2, 2));  // B2 room 2, A2 room 0
  EXPECT_EQ(countNearlyFullNeighbours(2, 2), 4);
  EXPECT_EQ(sumEnemyNeighbourPieces(2, 2), 2);
  EXPECT_EQ(sumEnemyNeighbourPieces(2, 1), 1);
  gameState.currentPlayer = rubin;
  EXPECT_EQ(sumEnemyNeighbourPieces(2, 2), 2 + 2 + 3);
  EXPECT_TRUE(touchesCriticalEnemy(1, 1));  // B1 is Gold's and critical
}

// Draws the computer's move at many times of day, each giving another seed.
std::map<std::pair<int, int>, int> chosenCells(int draws) {
  std::map<std::pair<int, int>, int> chosen;
  for (int i = 0; i < draws; ++i) {
    console::delay(10 + 70 * (i % 3));
    const BoardCell cell = chooseComputerMove();
    ++chosen[{cell.col, cell.row}];
  }
  return chosen;
}

TEST_F(ComputerTest, FirstMoveIsACornerEachAboutEquallyOften) {
  gameState.currentPlayer = rubin;
  const int draws = 800;
  const auto chosen = chosenCells(draws);
  ASSERT_EQ(chosen.size(), 4u);
  for (const auto& [cell, times] : chosen) {
    EXPECT_TRUE((cell.first == 1 || cell.first == 6) && (cell.second == 1 || cell.second == 6));
    EXPECT_GT(times, draws / 4 - 60) << cell.first << "," << cell.second;
    EXPECT_LT(times, draws / 4 + 60) << cell.first << "," << cell.second;
  }
}

TEST_F(ComputerTest, CellBurstingIntoCriticalEnemyIsTakenEveryTime) {
  // Gold's D4 is critical next to Rubin's critical D5; the other critical cells rate by rule 4.
  loadBoard({". . . . . g1", ". . . . g1 .", ". . . . . .", ". . . g3 . .", ". . . r3 . .", "r1 . . . . ."});
  gameState.currentPlayer = gold;
  const auto chosen = chosenCells(60);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen.begin()->first, std::make_pair(4, 4));
}

// Rubin's critical cells would rate 32767 if they were rated for Gold; row 4 touches them.
TEST_F(ComputerTest, NeverChoosesAnOpponentsCellAndAvoidsCriticalEnemies) {
  loadBoard({"r1 r2 r2 r2 r2 r1", "r2 r3 r3 r3 r3 r2", "r2 r3 r3 r3 r3 r2", ". . . . . .", ". . . . . .",
             ". . . . . ."});
  gameState.currentPlayer = gold;
  const auto chosen = chosenCells(40);
  const std::map<std::pair<int, int>, int>::size_type bestCells = 2;  // A6 and F6 rate -1
  EXPECT_EQ(chosen.size(), bestCells);
  for (const auto& [cell, times] : chosen) {
    EXPECT_EQ(cell.second, 6);
    EXPECT_TRUE(cell.first == 1 || cell.first == 6);
  }
}

TEST_F(ComputerTest, PauseIsAQuarterSecondPerThinkSecondCappedAtFiveSeconds) {
  const struct { int thinkSeconds, pause_ms, thinkSecondsAfter; } cases[] = {
      {0, 0, 0}, {1, 250, 1}, {3, 750, 3}, {19, 4750, 19}, {20, 5000, 20}, {21, 5000, 20}, {65535, 5000, 20},
  };
  for (const auto& c : cases) {
    gameState.thinkSeconds = c.thinkSeconds;
    const long long before_ms = console::millisecondsOfDay();
    chooseComputerMove();
    EXPECT_EQ(console::millisecondsOfDay() - before_ms, c.pause_ms) << c.thinkSeconds;
    EXPECT_EQ(gameState.thinkSeconds, c.thinkSecondsAfter);
  }
}

}  // namespace
}  // namespace game
