// A move and the computer's answer as the players meet them: keys typed meanwhile, the pause,
// and over many games the screen showing what the rules computed.
#include <gtest/gtest.h>

#include <string>

#include "game/play/board_display.h"
#include "game/play/moves.h"
#include "game/play/screen_layout.h"
#include "game/play/turn_cycle.h"
#include "play_fixture.h"

namespace game {
namespace {

using testing::boardTotal;
using testing::loadBoard;

using MovesTest = testing::GameFixture;

TEST_F(MovesTest, KeysTypedDuringTheReactionAreDiscarded) {
  loadBoard({"g1 . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . r1"});
  gameState.currentPlayer = gold;
  // The second piece overfills the corner, so that there is a reaction for the key to arrive in.
  playPlacement(testGame(), {1, 1});
  console::headless::Options personPresent;
  personPresent.endInputWhenScriptDone = false;
  // Installed only after the placement, so that the key is waiting for the reaction and nothing
  // earlier can have taken it.
  console::headless::install(con, console::headless::Script{}.keys("B2"), personPresent);
  playChainReaction(testGame());
  EXPECT_FALSE(console::keyPressed(con));
}

// ---- Invariants over many games of random and computer moves ---------------------------------

struct Position {
  BoardBytes count, owner;
};

// Taken just before a placement, so that the turn's result can be compared with the board it
// started from.
Position takePosition() { return {gameState.pieceCount, gameState.cellOwner}; }

// Checks one finished turn. A move adds one piece and bursts only shift pieces about, so the board
// total must equal the number of moves. A failed assertion leaves only this function, so the
// caller has to ask for fatal failures itself.
void expectTurnInvariants(const Position& before, int movesSoFar, std::uint8_t mover) {
  const std::uint8_t opponent = opponentOf(mover);
  ASSERT_EQ(boardTotal(), movesSoFar);
  int totals[3] = {};
  bool withinLimits = true;
  for (int col = 1; col <= boardSize; ++col)
    for (int row = 1; row <= boardSize; ++row) {
      const int count = gameState.pieceCount[col][row];
      const std::uint8_t owner = gameState.cellOwner[col][row];
      // Has to come before the owner is used as an index into totals, which has three entries.
      ASSERT_LE(owner, rubin) << "cell " << col << "," << row;
      ASSERT_EQ(owner == nobody, count == 0) << "cell " << col << "," << row;
      totals[owner] += count;
      withinLimits = withinLimits && count <= cellLimit[col][row];
      // The mover can take the opponent's cells but not add to them: what is still the opponent's
      // must have been so before, with the same count.
      if (owner == opponent) {
        ASSERT_EQ(before.owner[col][row], opponent) << "the opponent gained cell " << col << "," << row;
        ASSERT_EQ(before.count[col][row], count) << "the opponent's cell changed " << col << "," << row;
      }
      // What the screen shows matches the board after every turn.
      if (count < 10) {
        const console::Cell shown = console::readCell(con, cellScreenColumn(col), cellScreenRow(row));
        ASSERT_EQ(shown.character, count == 0 ? ' ' : '0' + count) << "cell " << col << "," << row;
        if (count > 0) {
          ASSERT_EQ(shown.attribute & 0x0F, owner == gold ? 1 : 2) << "cell " << col << "," << row;
        }
      }
    }
  ASSERT_EQ(gameState.pieceTotal[gold], totals[gold]);
  ASSERT_EQ(gameState.pieceTotal[rubin], totals[rubin]);
  // The opponent still holding pieces means the reaction ended with a pass that saw no burst.
  if (totals[opponent] > 0) {
    // A reaction that wipes out the opponent may stop with overfilled cells, so the limits are
    // checked only while both sides remain.
    ASSERT_TRUE(withinLimits) << "an unsettled board after a reaction that ended stable";
  }
}

// Draws cells until one is legal, so the current player must have at least one legal cell or the
// loop does not end.
BoardCell randomLegalCell() {
  for (;;) {
    const int col = console::random(con, boardSize) + 1, row = console::random(con, boardSize) + 1;
    if (isLegalMove(gameState, col, row)) return {static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row)};
  }
}

TEST_F(MovesTest, InvariantsHoldOverManySeededGames) {
  int gamesAbove84 = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    console::randomSeed(con, seed);
    clearBoard(gameState);
    // The board area is blanked by hand, as digits left from the previous game would fail the
    // comparison of screen and board.
    for (int col = 1; col <= boardSize; ++col)
      for (int row = 1; row <= boardSize; ++row)
        console::writeCell(con, cellScreenColumn(col), cellScreenRow(row), {' ', 7});
    recountPieces(gameState);
    showPieceTotals(con, gameState);
    gameState.soundEffects = seed % 50 == 0;  // the sweeps are slow to record
    gameState.currentPlayer = static_cast<std::uint8_t>(console::random(con, 2) + 1);
    // The seeds mix the kinds of game: 1 has two random players, 3 a computer for Gold, 4 one for
    // Rubin and 12 two computers.
    const bool goldIsComputer = seed % 3 == 0, rubinIsComputer = seed % 4 == 0;
    bool over = false;
    int moves = 0;
    while (!over) {
      // Changing sides at the top of the loop leaves the last mover as current player when the
      // game is over, which the check after the loop relies on.
      gameState.currentPlayer = opponentOf(gameState.currentPlayer);
      const bool computer = gameState.currentPlayer == gold ? goldIsComputer : rubinIsComputer;
      BoardCell cell;
      if (computer) {
        console::delay(con, static_cast<int>(seed % 7) * 10);  // another time of day, another seed
        cell = computerMove(testGame());
        // Random draws after a computer move follow from seed and move number again: seed 12 after
        // 5 moves continues with 12005.
        console::randomSeed(con, seed * 1000 + static_cast<std::uint32_t>(moves));
        ASSERT_TRUE(isLegalMove(gameState, cell.col, cell.row));
      } else {
        cell = randomLegalCell();
      }
      const Position before = takePosition();
      playPlacement(testGame(), cell);
      playChainReaction(testGame());
      ++moves;
      expectTurnInvariants(before, moves, gameState.currentPlayer);
      if (HasFatalFailure()) return;
      // The first move is flagged because the opponent then has no pieces yet without having lost.
      over = isGameOver(gameState, moves == 1);
      if (boardTotal() > 84) {
        ASSERT_TRUE(over) << "a board above 84 pieces did not end the game";
        ++gamesAbove84;
      }
      // The total equals the number of moves, so move 85 is the first to exceed 84 pieces and must
      // be the last.
      ASSERT_LE(moves, 85);
    }
    EXPECT_EQ(gameState.pieceTotal[opponentOf(gameState.currentPlayer)], 0);
  }
  RecordProperty("gamesAbove84", gamesAbove84);
}

// The cap also cuts the stored value: 19 seconds give 4750 ms and stay 19, while 21 gives 5000 ms
// and becomes 20.
TEST_F(MovesTest, PauseIsAQuarterSecondPerThinkSecondCappedAtFiveSeconds) {
  const struct {
    int thinkSeconds, pause_ms, thinkSecondsAfter;
  } cases[] = {
      {0, 0, 0}, {1, 250, 1}, {3, 750, 3}, {19, 4750, 19}, {20, 5000, 20}, {21, 5000, 20}, {65535, 5000, 20},
  };
  for (const auto& c : cases) {
    gameState.thinkSeconds = c.thinkSeconds;
    const long long before_ms = console::millisecondsOfDay(con);
    computerMove(testGame());
    EXPECT_EQ(console::millisecondsOfDay(con) - before_ms, c.pause_ms) << c.thinkSeconds;
    EXPECT_EQ(gameState.thinkSeconds, c.thinkSecondsAfter);
  }
}

}  // namespace
}  // namespace game
