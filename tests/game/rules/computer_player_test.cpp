// The computer's ratings and its choice among equal cells.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/computer_player.h"
#include "tests/game/board_text.h"

namespace game {
namespace {

using testing::BoardText;
using testing::emptyBoard;
using testing::loadBoard;

class ComputerTest : public ::testing::Test {
 protected:
  GameState gameState;
};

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
     {". . . . . .", ". g2 r1 . . .", ". r1 . . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     "B2",
     1},
    {"CriticalCellBurstingIntoCriticalEnemyRule1",
     {"g1 r2 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     "A1",
     32767},
    {"EmptyCellNextToCriticalEnemyRule2",
     {". r2 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     "A1",
     -255},
    {"FullerCellNextToCriticalEnemyRatesLowerRule2",
     {". r2 . . . .", ". g2 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     "B2",
     -257},
    {"CellNextToRiperEnemyRule3",
     {". . . . . .", ". g1 r2 . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     "B2",
     -201},
    {"EqualRoomIsNotRiperRule5",
     {". . . . . .", ". g1 r1 . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     "B2",
     -1},
    // C3 critical; neighbours B3 (own, room 1), D3 (empty, room 3), C2 (enemy r1, room 2),
    // C4 (empty, room 3): one nearly full neighbour, one enemy piece.
    {"OwnCriticalCellRule4",
     {". . . . . .", ". . r1 . . .", ". g2 g3 . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     "C3",
     0},
    // An empty corner has room 1 and counts as nearly full, and so do the mover's own cells.
    {"NearlyFullCountsEmptyCornersAndOwnCellsRule4",
     {". g2 g1 . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     "B1",
     0},
};

void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.name; }

class RatingTest : public ComputerTest, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(RatingTest, MatchesTheRatingTable) {
  const RatingCase& c = GetParam();
  loadBoard(gameState, c.board);
  gameState.currentPlayer = gold;
  EXPECT_EQ(rateCell(gameState, c.cell[0] - 'A' + 1, c.cell[1] - '0'), c.rating);
}

INSTANTIATE_TEST_SUITE_P(Computer, RatingTest, ::testing::ValuesIn(ratingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComputerTest, NeighbourTestsSeeOnlyTheBoardAndTheCurrentOpponent) {
  loadBoard(gameState,
            {"r1 g2 . . . .", "r2 g1 g2 . . .", ". g3 . . . .", ". . . . . .", ". . . . . .", ". . . . . ."});
  gameState.cellOwner[3][0] = rubin;  // above C1 in the ring: critical if it were read
  gameState.currentPlayer = gold;
  EXPECT_TRUE(touchesCriticalEnemy(gameState, 1, 3));  // A2 is Rubin's and critical
  EXPECT_TRUE(touchesCriticalEnemy(gameState, 2, 1));  // A1: one piece fills a corner
  EXPECT_FALSE(touchesCriticalEnemy(gameState, 3, 1));
  EXPECT_FALSE(touchesRiperEnemy(gameState, 3, 1));
  EXPECT_TRUE(touchesRiperEnemy(gameState, 2, 2));  // B2 room 2, A2 room 0
  EXPECT_EQ(countNearlyFullNeighbours(gameState, 2, 2), 4);
  EXPECT_EQ(sumEnemyNeighbourPieces(gameState, 2, 2), 2);
  EXPECT_EQ(sumEnemyNeighbourPieces(gameState, 2, 1), 1);
  gameState.currentPlayer = rubin;
  EXPECT_EQ(sumEnemyNeighbourPieces(gameState, 2, 2), 2 + 2 + 3);
  EXPECT_TRUE(touchesCriticalEnemy(gameState, 1, 1));  // B1 is Gold's and critical
}

// Draws the computer's move many times from one generator.
std::map<std::pair<int, int>, int> chosenCells(const GameState& s, int draws) {
  std::mt19937 generator(12345);
  const RandomBelow randomBelow = [&generator](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(generator);
  };
  std::map<std::pair<int, int>, int> chosen;
  for (int i = 0; i < draws; ++i) {
    const BoardCell cell = chooseComputerMove(s, randomBelow);
    ++chosen[{cell.col, cell.row}];
  }
  return chosen;
}

// Every cell is drawn once, column number then row number; among equal ratings the cell drawn
// first is kept. On an empty board the four corners rate best.
TEST_F(ComputerTest, AmongEqualCellsTheOneDrawnFirstIsKept) {
  gameState.currentPlayer = gold;
  for (const BoardCell first : {BoardCell{6, 6}, BoardCell{1, 6}}) {
    std::vector<int> numbers = {first.col - 1, first.row - 1};
    for (std::uint8_t col = 1; col <= boardSize; ++col)
      for (std::uint8_t row = 1; row <= boardSize; ++row)
        if (!(BoardCell{col, row} == first)) numbers.insert(numbers.end(), {col - 1, row - 1});
    std::size_t next = 0;
    const BoardCell chosen = chooseComputerMove(gameState, [&](int n) {
      EXPECT_EQ(n, boardSize);
      return numbers.at(next++);
    });
    EXPECT_EQ(chosen, first);
    EXPECT_EQ(next, numbers.size()) << "every cell is drawn once";
  }
}

TEST_F(ComputerTest, FirstMoveIsACornerEachAboutEquallyOften) {
  gameState.currentPlayer = rubin;
  const int draws = 800;
  const auto chosen = chosenCells(gameState, draws);
  ASSERT_EQ(chosen.size(), 4u);
  for (const auto& [cell, times] : chosen) {
    EXPECT_TRUE((cell.first == 1 || cell.first == 6) && (cell.second == 1 || cell.second == 6));
    EXPECT_GT(times, draws / 4 - 60) << cell.first << "," << cell.second;
    EXPECT_LT(times, draws / 4 + 60) << cell.first << "," << cell.second;
  }
}

TEST_F(ComputerTest, CellBurstingIntoCriticalEnemyIsTakenEveryTime) {
  // Gold's D4 is critical next to Rubin's critical D5; the other critical cells rate by rule 4.
  loadBoard(gameState, {". . . . . g1", ". . . . g1 .", ". . . . . .", ". . . g3 . .", ". . . r3 . .", "r1 . . . . ."});
  gameState.currentPlayer = gold;
  const auto chosen = chosenCells(gameState, 60);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen.begin()->first, std::make_pair(4, 4));
}

// Rubin's critical cells would rate 32767 if they were rated for Gold; row 4 touches them.
TEST_F(ComputerTest, NeverChoosesAnOpponentsCellAndAvoidsCriticalEnemies) {
  loadBoard(gameState, {"r1 r2 r2 r2 r2 r1", "r2 r3 r3 r3 r3 r2", "r2 r3 r3 r3 r3 r2", ". . . . . .", ". . . . . .",
                        ". . . . . ."});
  gameState.currentPlayer = gold;
  const auto chosen = chosenCells(gameState, 40);
  const std::map<std::pair<int, int>, int>::size_type bestCells = 2;  // A6 and F6 rate -1
  EXPECT_EQ(chosen.size(), bestCells);
  for (const auto& [cell, times] : chosen) {
    EXPECT_EQ(cell.second, 6);
    EXPECT_TRUE(cell.first == 1 || cell.first == 6);
  }
}

}  // namespace
}  // namespace game
