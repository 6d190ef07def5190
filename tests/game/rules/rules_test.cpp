// The rules as whole turns: placement, chain reaction, tallies, bonus and the end of a game.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/rules/board.h"
#include "tests/game/board_text.h"

namespace game {
namespace {

using testing::boardRowText;
using testing::BoardText;
using testing::boardTotal;
using testing::cellNamed;
using testing::emptyBoard;
using testing::loadBoard;

// A zero-filled record, as a run starts with.
class RulesTest : public ::testing::Test {
 protected:
  GameState gameState;
};

struct TurnsCase {
  const char* name;
  BoardText start;
  bool firstMoveOfGame;            // the first listed move opens the game
  std::vector<std::string> moves;  // mover, column letter, row digit: "gA1", "rF6"
  BoardText expected;
  int goldTotal, rubinTotal, bonus;
  int winner;  // 0: the game goes on after the last move
};

// Plays the moves as the turn loop does; returns the winner, or 0 when no move ended the game.
int playTurns(GameState& gameState, const TurnsCase& c) {
  for (std::size_t i = 0; i < c.moves.size(); ++i) {
    const std::string& move = c.moves[i];
    gameState.currentPlayer = move[0] == 'g' ? gold : rubin;
    const BoardCell cell = cellNamed(move.substr(1));
    EXPECT_TRUE(isLegalMove(gameState, cell.col, cell.row)) << move;
    placePiece(gameState, cell);
    runChainReaction(gameState);
    if (isGameOver(gameState, c.firstMoveOfGame && i == 0)) {
      EXPECT_EQ(i + 1, c.moves.size()) << "the game ended early, at " << move;
      return gameState.currentPlayer;
    }
  }
  return 0;
}

const TurnsCase turnsCases[] = {
    {"FirstMoveNeverEndsTheGame",
     emptyBoard,
     true,
     {"gA1"},
     {"g1 . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     1,
     0,
     0,
     0},
    {"SinglePiecesNeverBurst",
     emptyBoard,
     true,
     {"gA1", "rF6"},
     {"g1 . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . r1"},
     1,
     1,
     0,
     0},
    {"CornerBurstsAtTwoIntoItsTwoNeighbours",
     emptyBoard,
     true,
     {"gA1", "rF6", "gA1"},
     {". g1 . . . .", "g1 . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . r1"},
     2,
     1,
     0,
     0},
    {"EdgeBurstsAtThreeOneGoesOffTheBoard",
     emptyBoard,
     true,
     {"gC1", "rF6", "gC1", "rE6", "gC1"},
     {". g1 . g1 . .", ". . g1 . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . r1 r1"},
     3,
     2,
     0,
     0},
    {"InteriorBurstsAtFour",
     emptyBoard,
     true,
     {"gC3", "rF6", "gC3", "rD6", "gC3", "rF4", "gC3"},
     {". . . . . .", ". . g1 . . .", ". g1 . g1 . .", ". . g1 . . r1", ". . . . . .", ". . . r1 . r1"},
     4,
     3,
     0,
     0},
    {"BurstTakesTheNeighbourWithItsPiecesAndWins",
     emptyBoard,
     true,
     {"gA1", "rA2", "gA1"},
     {". g1 . . . .", "g2 . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     3,
     0,
     0,
     1},
    // A1 bursts into B1, which is later in the scan and bursts in the same pass.
    {"RubinWinsThroughAChainInOnePass",
     emptyBoard,
     true,
     {"gB1", "rA1", "gB1", "rA1"},
     {"r1 . r1 . . .", "r1 r1 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     0,
     4,
     0,
     2},
    {"ChainReactionCapturesWithoutEndingTheGame",
     {"g1 g2 r1 . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . r1 r1"},
     false,
     {"gA1"},
     {"g1 . g2 . . .", "g1 g1 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . r1 r1"},
     5,
     2,
     0,
     0},
    // Rubin's last piece (C1) falls in the first pass; C1, earlier in the scan than C2, bursts in
    // the second pass and pushes B1 over its limit after B1's visit; the reaction stops there.
    {"ReactionStopsOnePassAfterTheOpponentIsGone",
     {"g1 g2 r2 . . .", "g2 g1 g3 . . .", "g1 g2 . . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     false,
     {"gC2"},
     {"g1 g3 . g1 . .", "g2 g2 g1 g1 . .", "g1 g2 g1 . . .", ". . . . . .", ". . . . . .", ". . . . . ."},
     15,
     0,
     0,
     1},
    // The bonus counts the 51 pieces before the placed one.
    {"FirstBonusPointAtFiftyOnePiecesBeforeTheMove",
     {". r1 r1 r1 . .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". . . . . ."},
     false,
     {"gF6"},
     {". r1 r1 r1 . .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". . . . . g1"},
     49,
     3,
     1,
     0},
    {"NoBonusAtFiftyPiecesBeforeTheMove",
     {". r1 r1 . . .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". . . . . ."},
     false,
     {"gF6"},
     {". r1 r1 . . .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". . . . . g1"},
     49,
     2,
     0,
     0},
};

void PrintTo(const TurnsCase& c, std::ostream* os) { *os << c.name; }

class TurnsTest : public RulesTest, public ::testing::WithParamInterface<TurnsCase> {};

TEST_P(TurnsTest, EndsInTheExpectedPosition) {
  const TurnsCase& c = GetParam();
  loadBoard(gameState, c.start);
  recountPieces(gameState);  // the totals as the previous turn left them
  const int winner = playTurns(gameState, c);
  for (int row = 1; row <= boardSize; ++row)
    EXPECT_EQ(boardRowText(gameState, row), c.expected[row - 1]) << "row " << row;
  EXPECT_EQ(gameState.pieceTotal[gold], c.goldTotal);
  EXPECT_EQ(gameState.pieceTotal[rubin], c.rubinTotal);
  EXPECT_EQ(gameState.bonus, c.bonus);
  EXPECT_EQ(winner, c.winner);
}

INSTANTIATE_TEST_SUITE_P(Rules, TurnsTest, ::testing::ValuesIn(turnsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulesTest, BonusIsTheCubeOfThePiecesBeyondFifty) {
  const struct {
    int gold, rubin, bonus;
  } cases[] = {
      {0, 0, 0}, {30, 19, 0}, {25, 25, 0}, {40, 11, 1}, {0, 60, 1000}, {50, 34, 39304}, {100, 50, 1000000},
  };
  for (const auto& c : cases) {
    gameState.pieceTotal[gold] = c.gold;
    gameState.pieceTotal[rubin] = c.rubin;
    updateBonus(gameState);
    EXPECT_EQ(gameState.bonus, c.bonus) << c.gold << " + " << c.rubin;
  }
}

TEST_F(RulesTest, LegalMoveIsAnEmptyCellOrTheMoversOwnWhateverItsCount) {
  loadBoard(gameState, {"g1 r1 . . . .", "g2 r2 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."});
  gameState.currentPlayer = gold;
  EXPECT_TRUE(isLegalMove(gameState, 1, 1));
  EXPECT_TRUE(isLegalMove(gameState, 1, 2));
  EXPECT_TRUE(isLegalMove(gameState, 6, 6));
  EXPECT_FALSE(isLegalMove(gameState, 2, 1));
  EXPECT_FALSE(isLegalMove(gameState, 2, 2));
  gameState.currentPlayer = rubin;
  EXPECT_FALSE(isLegalMove(gameState, 1, 2));
  EXPECT_TRUE(isLegalMove(gameState, 2, 2));
}

TEST_F(RulesTest, ClearBoardEmptiesTheRingToo) {
  gameState.pieceCount[0][3] = 7;
  gameState.cellOwner[7][7] = rubin;
  gameState.pieceCount[4][4] = 2;
  gameState.cellOwner[4][4] = gold;
  clearBoard(gameState);
  EXPECT_EQ(gameState.pieceCount, BoardBytes{});
  EXPECT_EQ(gameState.cellOwner, BoardBytes{});
}

// With every cell at its limit and one more piece the board can never settle; the reaction
// still ends, one pass after Rubin's last piece is taken.
TEST_F(RulesTest, BoardAboveEightyFourPiecesStillEnds) {
  for (int col = 1; col <= boardSize; ++col)
    for (int row = 1; row <= boardSize; ++row) {
      gameState.pieceCount[col][row] = cellLimit[col][row];
      gameState.cellOwner[col][row] = col == 6 && row == 6 ? rubin : gold;
    }
  recountPieces(gameState);
  ASSERT_EQ(boardTotal(gameState), 84);
  gameState.currentPlayer = gold;
  placePiece(gameState, cellNamed("A1"));
  runChainReaction(gameState);
  EXPECT_EQ(boardTotal(gameState), 85);
  EXPECT_EQ(gameState.pieceTotal[rubin], 0);
  EXPECT_EQ(gameState.pieceTotal[gold], 85);
  EXPECT_TRUE(isGameOver(gameState, false));
}

std::string burstsText(const ChainReaction& reaction) {
  std::string text;
  for (const std::vector<BoardCell>& pass : reaction.passes) {
    for (BoardCell cell : pass)
      text += std::string{static_cast<char>('A' - 1 + cell.col), static_cast<char>('0' + cell.row), ' '};
    text += '|';
  }
  return text;
}

// The reaction reports each pass with the cells that burst in it, in the order they burst; a pass
// without a burst ends a reaction that settles.
TEST_F(RulesTest, ReactionReportsTheBurstsPassByPassInTheirOrder) {
  const struct {
    const char* name;
    BoardText board;
    const char* move;
    const char* bursts;
  } cases[] = {
      {"NothingBursts", emptyBoard, "gA1", "|"},
      {"CornerThenTheEdgeCellItFillsInTheSamePass",
       {"r1 g2 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . g1"},
       "rA1",
       "A1 B1 ||"},
      // C1 fills B1 after the sweep has passed it: B1 bursts only in the second pass.
      {"AnEarlierCellFilledLateBurstsInTheNextPass",
       {". g2 g2 . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . r1"},
       "gC1",
       "C1 |B1 ||"},
  };
  for (const auto& c : cases) {
    gameState = GameState{};
    loadBoard(gameState, c.board);
    gameState.currentPlayer = c.move[0] == 'g' ? gold : rubin;
    placePiece(gameState, cellNamed(c.move + 1));
    EXPECT_EQ(burstsText(runChainReaction(gameState)), c.bursts) << c.name;
  }
}

}  // namespace
}  // namespace game
