// The rules as whole turns: placement, chain reaction, tallies, bonus and the end of a game.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/headless.h"
#include "game/rules/board.h"
#include "game/rules/board_display.h"
#include "game/rules/computer_player.h"
#include "game_fixture.h"

namespace game {
namespace {

using testing::BoardText;
using testing::boardRowText;
using testing::boardTotal;
using testing::loadBoard;

using testing::emptyBoard;

struct TurnsCase {
  // Also becomes the test's name in googletest, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  BoardText start;
  bool firstMoveOfGame;             // the first listed move opens the game
  std::vector<std::string> moves;   // mover, column letter, row digit: "gA1", "rF6"
  BoardText expected;
  // Compared with the tallies in `gameState` after the last move, not counted from `expected`.
  int goldTotal, rubinTotal, bonus;
  int winner;                       // 0: the game goes on after the last move
};

// Plays the moves as the turn loop does; returns the winner, or 0 when no move ended the game.
int playTurns(const TurnsCase& c) {
  for (std::size_t i = 0; i < c.moves.size(); ++i) {
    const std::string& move = c.moves[i];
    // The mover is set first because the calls below take no player argument and act for
    // `currentPlayer`.
    gameState.currentPlayer = move[0] == 'g' ? gold : rubin;
    // Column comes from the letter and row from the digit, both counted from 1: "rF6" gives 6 and
    // 6.
    const int col = move[1] - 'A' + 1, row = move[2] - '0';
    // A fatal ASSERT needs a void function, so this one only records the failure and the move is
    // played all the same.
    EXPECT_TRUE(isLegalMove(col, row)) << move;
    placePiece(col, row);
    runChainReaction();
    // After the opening "gA1" Rubin has no pieces yet. The flag keeps that from counting as a win,
    // and only for move 0.
    if (isGameOver(c.firstMoveOfGame && i == 0)) {
      EXPECT_EQ(i + 1, c.moves.size()) << "the game ended early, at " << move;
      // Only the mover can win, so `currentPlayer` still names the winner: 1 for Gold, 2 for
      // Rubin.
      return gameState.currentPlayer;
    }
  }
  return 0;
}

// A corner bursts at 2 pieces, an edge cell at 3, an inner cell at 4. In the capture case "gA1"
// makes A1 2, which bursts and leaves B1 at 3 and A2 at 1. B1 then bursts, putting 1 back on A1, 1
// on B2 and 1 on Rubin's C1, which becomes Gold's with 2. Gold ends with 5 pieces, and Rubin's two
// in row 6 keep the game going.
const TurnsCase turnsCases[] = {
    {"FirstMoveNeverEndsTheGame", emptyBoard, true, {"gA1"},
     {"g1 . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, 1, 0, 0, 0},
    {"SinglePiecesNeverBurst", emptyBoard, true, {"gA1", "rF6"},
     {"g1 . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . r1"}, 1, 1, 0, 0},
    {"CornerBurstsAtTwoIntoItsTwoNeighbours", emptyBoard, true, {"gA1", "rF6", "gA1"},
     {". g1 . . . .", "g1 . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . r1"}, 2, 1, 0, 0},
    {"EdgeBurstsAtThreeOneGoesOffTheBoard", emptyBoard, true, {"gC1", "rF6", "gC1", "rE6", "gC1"},
     {". g1 . g1 . .", ". . g1 . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . r1 r1"}, 3, 2, 0, 0},
    {"InteriorBurstsAtFour", emptyBoard, true, {"gC3", "rF6", "gC3", "rD6", "gC3", "rF4", "gC3"},
     {". . . . . .", ". . g1 . . .", ". g1 . g1 . .", ". . g1 . . r1", ". . . . . .", ". . . r1 . r1"}, 4, 3, 0, 0},
    {"BurstTakesTheNeighbourWithItsPiecesAndWins", emptyBoard, true, {"gA1", "rA2", "gA1"},
     {". g1 . . . .", "g2 . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, 3, 0, 0, 1},
    // A1 bursts into B1, which is later in the scan and bursts in the same pass.
    {"RubinWinsThroughAChainInOnePass", emptyBoard, true, {"gB1", "rA1", "gB1", "rA1"},
     {"r1 . r1 . . .", "r1 r1 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, 0, 4, 0, 2},
    {"ChainReactionCapturesWithoutEndingTheGame",
     {"g1 g2 r1 . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . r1 r1"}, false, {"gA1"},
     {"g1 . g2 . . .", "g1 g1 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . r1 r1"}, 5, 2, 0, 0},
    // Rubin's last piece (C1) falls in the first pass; C1, earlier in the scan than C2, bursts in
    // the second pass and pushes B1 over its limit after B1's visit; the reaction stops there.
    {"ReactionStopsOnePassAfterTheOpponentIsGone",
     {"g1 g2 r2 . . .", "g2 g1 g3 . . .", "g1 g2 . . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, false,
     {"gC2"},
     {"g1 g3 . g1 . .", "g2 g2 g1 g1 . .", "g1 g2 g1 . . .", ". . . . . .", ". . . . . .", ". . . . . ."}, 15, 0,
     0, 1},
    // The bonus counts the 51 pieces before the placed one.
    {"FirstBonusPointAtFiftyOnePiecesBeforeTheMove",
     {". r1 r1 r1 . .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". . . . . ."},
     false, {"gF6"},
     {". r1 r1 r1 . .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". . . . . g1"},
     49, 3, 1, 0},
    {"NoBonusAtFiftyPiecesBeforeTheMove",
     {". r1 r1 . . .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". . . . . ."},
     false, {"gF6"},
     {". r1 r1 . . .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". g3 g3 g3 g3 .", ". . . . . g1"},
     49, 2, 0, 0},
};

// Googletest finds this by argument-dependent lookup and prints the name, where it would otherwise
// dump the bytes of the struct.
void PrintTo(const TurnsCase& c, std::ostream* os) { *os << c.name; }

class TurnsTest : public testing::GameFixture, public ::testing::WithParamInterface<TurnsCase> {};

TEST_P(TurnsTest, EndsInTheExpectedPosition) {
  const TurnsCase& c = GetParam();
  loadBoard(c.start);
  // The bonus is worked out from the totals, not from the board, so they must match the start
  // position: 48 gold and 3 rubin pieces give 51 and a bonus of 1, while totals of zero would give
  // 0.
  recountPieces();  // the totals as the previous turn left them
  const int winner = playTurns(c);
  for (int row = 1; row <= boardSize; ++row) EXPECT_EQ(boardRowText(row), c.expected[row - 1]) << "row " << row;
  EXPECT_EQ(gameState.pieceTotal[gold], c.goldTotal);
  EXPECT_EQ(gameState.pieceTotal[rubin], c.rubinTotal);
  EXPECT_EQ(gameState.bonus, c.bonus);
  EXPECT_EQ(winner, c.winner);
}

INSTANTIATE_TEST_SUITE_P(Rules, TurnsTest, ::testing::ValuesIn(turnsCases),
                         [](const auto& info) { return std::string(info.param.name); });

using RulesTest = testing::GameFixture;

TEST_F(RulesTest, BonusIsTheCubeOfThePiecesBeyondFifty) {
  // The totals are set directly, without a board, so they may exceed what a game can reach. 30 +
  // 19 is 49 and must give 0, not -1; 50 + 34 is 84 and gives 34 cubed, 39304, already too large
  // for a signed 16-bit number.
  const struct { int gold, rubin, bonus; } cases[] = {
      {0, 0, 0}, {30, 19, 0}, {25, 25, 0}, {40, 11, 1}, {0, 60, 1000}, {50, 34, 39304}, {100, 50, 1000000},
  };
  for (const auto& c : cases) {
    gameState.pieceTotal[gold] = c.gold;
    gameState.pieceTotal[rubin] = c.rubin;
    updateBonus();
    EXPECT_EQ(gameState.bonus, c.bonus) << c.gold << " + " << c.rubin;
  }
}

TEST_F(RulesTest, LegalMoveIsAnEmptyCellOrTheMoversOwnWhateverItsCount) {
  loadBoard({"g1 r1 . . . .", "g2 r2 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."});
  gameState.currentPlayer = gold;
  EXPECT_TRUE(isLegalMove(1, 1));
  // Column comes before row: (1, 2) is Gold's A2 and (2, 1) is Rubin's B1, so swapped arguments
  // would fail here.
  EXPECT_TRUE(isLegalMove(1, 2));
  EXPECT_TRUE(isLegalMove(6, 6));
  EXPECT_FALSE(isLegalMove(2, 1));
  EXPECT_FALSE(isLegalMove(2, 2));
  gameState.currentPlayer = rubin;
  EXPECT_FALSE(isLegalMove(1, 2));
  EXPECT_TRUE(isLegalMove(2, 2));
}

TEST_F(RulesTest, ClearBoardEmptiesTheRingToo) {
  // The board uses indices 1 to 6; 0 and 7 belong to the ring around it. Comparing whole arrays
  // below catches a clear that covers only the board.
  gameState.pieceCount[0][3] = 7;
  gameState.cellOwner[7][7] = rubin;
  gameState.pieceCount[4][4] = 2;
  gameState.cellOwner[4][4] = gold;
  clearBoard();
  EXPECT_EQ(gameState.pieceCount, BoardBytes{});
  EXPECT_EQ(gameState.cellOwner, BoardBytes{});
}

// With every cell at its limit and one more piece the board can never settle; the reaction
// still ends, one pass after Rubin's last piece is taken.
TEST_F(RulesTest, BoardAboveEightyFourPiecesStillEnds) {
  for (int col = 1; col <= boardSize; ++col)
    for (int row = 1; row <= boardSize; ++row) {
      // The limits add up to 84: 4 corners of 1, 16 edge cells of 2 and 16 inner cells of 3. Rubin
      // holds only F6, the corner farthest from the move at A1, so the chain has to cross the
      // board to take it.
      gameState.pieceCount[col][row] = cellLimit[col][row];
      gameState.cellOwner[col][row] = col == 6 && row == 6 ? rubin : gold;
    }
  recountPieces();
  ASSERT_EQ(boardTotal(), 84);
  gameState.currentPlayer = gold;
  placePiece(1, 1);
  runChainReaction();
  // Bursts move pieces without losing any, so the one placed piece is the whole difference.
  EXPECT_EQ(boardTotal(), 85);
  EXPECT_EQ(gameState.pieceTotal[rubin], 0);
  EXPECT_EQ(gameState.pieceTotal[gold], 85);
  EXPECT_TRUE(isGameOver(false));
}

TEST_F(RulesTest, KeysTypedDuringTheReactionAreDiscarded) {
  // A1 already holds its limit of 1, so the piece placed next makes it burst and the reaction has
  // work to do.
  loadBoard({"g1 . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . r1"});
  gameState.currentPlayer = gold;
  placePiece(1, 1);
  console::headless::Options personPresent;
  personPresent.endInputWhenScriptDone = false;
  // The keys are scripted after the piece is placed, so that only `runChainReaction` can have
  // discarded them.
  console::headless::install(console::headless::Script{}.keys("B2"), personPresent);
  runChainReaction();
  EXPECT_FALSE(console::keyPressed());
}

// ---- Invariants over many games of random and computer moves ---------------------------------

struct Position {
  BoardBytes count, owner;
};

// Returns copies, so the position stays as it was while the turn changes `gameState`.
Position takePosition() { return {gameState.pieceCount, gameState.cellOwner}; }

// Call it after the reaction, with the position from before the placement and a move count that
// includes this move. It is void because fatal assertions need that; they leave only this
// function, so the caller must check for a failure itself.
void expectTurnInvariants(const Position& before, int movesSoFar, std::uint8_t mover) {
  const std::uint8_t opponent = opponentOf(mover);
  // The games start on a cleared board, each move adds one piece and bursts keep the number, so
  // the total equals the moves played.
  ASSERT_EQ(boardTotal(), movesSoFar);
  int totals[3] = {};
  bool withinLimits = true;
  for (int col = 1; col <= boardSize; ++col)
    for (int row = 1; row <= boardSize; ++row) {
      const int count = gameState.pieceCount[col][row];
      const std::uint8_t owner = gameState.cellOwner[col][row];
      // This must come before `totals[owner]`, which has room only for owners 0 to 2.
      ASSERT_LE(owner, rubin) << "cell " << col << "," << row;
      ASSERT_EQ(owner == nobody, count == 0) << "cell " << col << "," << row;
      totals[owner] += count;
      // Only gathered here and judged at the end, because a reaction that took the opponent's last
      // piece may rightly stop with overfull cells.
      withinLimits = withinLimits && count <= cellLimit[col][row];
      // A turn can take an opponent's cell whole but never add to it or thin it out, so a cell
      // that is still the opponent's must be exactly as before.
      if (owner == opponent) {
        ASSERT_EQ(before.owner[col][row], opponent) << "the opponent gained cell " << col << "," << row;
        ASSERT_EQ(before.count[col][row], count) << "the opponent's cell changed " << col << "," << row;
      }
      // What the screen shows matches the board after every turn.
      if (count < 10) {
        // Only counts of one digit are compared, since the expected character is worked out as '0'
        // plus the count.
        const console::Cell shown = console::readCell(cellScreenColumn(col), cellScreenRow(row));
        ASSERT_EQ(shown.character, count == 0 ? ' ' : '0' + count) << "cell " << col << "," << row;
        if (count > 0) {
          // The low four bits of a text attribute are the foreground colour. It is checked only
          // where a digit is shown.
          ASSERT_EQ(shown.attribute & 0x0F, owner == gold ? 1 : 2) << "cell " << col << "," << row;
        }
      }
    }
  ASSERT_EQ(gameState.pieceTotal[gold], totals[gold]);
  ASSERT_EQ(gameState.pieceTotal[rubin], totals[rubin]);
  // The opponent still holding pieces means the reaction ended with a pass that saw no burst.
  if (totals[opponent] > 0) {
    ASSERT_TRUE(withinLimits) << "an unsettled board after a reaction that ended stable";
  }
}

// Draws cells until one is legal, so it would not return for a mover without a legal cell. In the
// games below that cannot happen: the second player finds empty cells, and later a player without
// pieces has already lost.
BoardCell randomLegalCell() {
  for (;;) {
    const int col = console::random(boardSize) + 1, row = console::random(boardSize) + 1;
    if (isLegalMove(col, row)) return {static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row)};
  }
}

TEST_F(RulesTest, InvariantsHoldOverManySeededGames) {
  int gamesAbove84 = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    // Puts the seed into every failure message, so that a failing game can be replayed alone.
    SCOPED_TRACE("seed " + std::to_string(seed));
    console::randomSeed(seed);
    clearBoard();
    // The screen is compared with the board after each turn, and a digit left over from the
    // previous game would show up in an empty cell.
    for (int col = 1; col <= boardSize; ++col)
      for (int row = 1; row <= boardSize; ++row) console::writeCell(cellScreenColumn(col), cellScreenRow(row), {' ', 7});
    recountPieces();
    gameState.soundEffects = seed % 50 == 0;  // the sweeps are slow to record
    // The loop switches players before each move, so the one drawn here moves second.
    gameState.currentPlayer = static_cast<std::uint8_t>(console::random(2) + 1);
    // The seeds mix the kinds of player: 3 makes Gold the computer, 4 makes Rubin the computer, 12
    // makes both, and 1 leaves both random.
    const bool goldIsComputer = seed % 3 == 0, rubinIsComputer = seed % 4 == 0;
    bool over = false;
    int moves = 0;
    while (!over) {
      gameState.currentPlayer = opponentOf(gameState.currentPlayer);
      const bool computer = gameState.currentPlayer == gold ? goldIsComputer : rubinIsComputer;
      BoardCell cell;
      if (computer) {
        console::delay(static_cast<int>(seed % 7) * 10);  // another time of day, another seed
        cell = chooseComputerMove();
        // Seeds the generator again after the computer's choice, so that later random moves depend
        // on the game and move alone: seed 4 after 3 moves gives 4003. Moves stay below 1000, so
        // no two turns share a number.
        console::randomSeed(seed * 1000 + static_cast<std::uint32_t>(moves));
        ASSERT_TRUE(isLegalMove(cell.col, cell.row));
      } else {
        cell = randomLegalCell();
      }
      // Taken after the choice and before the placement, so the comparison covers exactly one
      // turn.
      const Position before = takePosition();
      placePiece(cell.col, cell.row);
      runChainReaction();
      // Counted before the checks, which expect the total to include this move and take a count of
      // 1 as the opening move.
      ++moves;
      expectTurnInvariants(before, moves, gameState.currentPlayer);
      // A fatal failure in the helper does not end this test by itself; without this check the
      // game would play on from a broken position.
      if (HasFatalFailure()) return;
      over = isGameOver(moves == 1);
      // 84 pieces fill every cell to its limit, so with 85 some cell is always overfull and the
      // reaction can stop only because the opponent is gone.
      if (boardTotal() > 84) {
        ASSERT_TRUE(over) << "a board above 84 pieces did not end the game";
        ++gamesAbove84;
      }
      // One piece is added per move, so the 85th move must end the game. This also keeps the loop
      // from running forever.
      ASSERT_LE(moves, 85);
    }
    // The switch is made at the top of the loop, so after it `currentPlayer` is still the one who
    // made the last move, the winner.
    EXPECT_EQ(gameState.pieceTotal[opponentOf(gameState.currentPlayer)], 0);
  }
  // Only reported with the test's results; no particular number is required.
  RecordProperty("gamesAbove84", gamesAbove84);
}

}  // namespace
}  // namespace game
