// Move input by keyboard and mouse, refusals, the turn's duration, and whole games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/testing/headless.h"
#include "game/play/screen_layout.h"
#include "game/play/turn_cycle.h"
#include "play_fixture.h"

namespace game {
namespace {

using namespace console::literals;
using console::headless::Options;
using console::headless::Script;
using testing::loadBoard;

std::string screenText(int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += static_cast<char>(console::readCell(con, c, row).character);
  return text;
}

// A person (Gold) to move on a board where Rubin holds B1; the script starts once the prompt shows.
class MoveInputTest : public testing::GameFixture {
 protected:
  // The base SetUp comes first because it replaces the whole gameState; names and players set
  // before it would be lost.
  void SetUp() override {
    GameFixture::SetUp();
    gameState.playerName[gold] = "Anna";
    gameState.playerName[rubin] = "Rubin";
    gameState.isComputer[rubin] = true;
    gameState.currentPlayer = gold;
    // B1 is occupied so that the tests have one cell that Gold must be refused.
    loadBoard({". r1 . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."});
  }

  // A person sits at the keyboard: the input stays open once the script has run.
  static Options personPresent() {
    Options o;
    o.endInputWhenScriptDone = false;
    return o;
  }

  // Puts a wait for the empty prompt in front of the given steps. Keys that were already waiting
  // when the move input starts would be dropped, so they may arrive only once it is ready to read
  // them.
  void run(const Script& input, const Options& options = personPresent()) {
    Script script = Script{}.waitFor(" Ihr Zug:   ");
    script.steps.insert(script.steps.end(), input.steps.begin(), input.steps.end());
    console::headless::install(con, script, options);
    // The mouse is asked for after the install, because the answer has to come from the machine
    // with these options and not from the one set up before.
    gameState.mousePresent = console::mouseReset(con);
  }
};

// Columns become letters and rows digits, both counted from 1: column 4, row 2 gives D2.
std::string cellName(BoardCell cell) {
  return std::string{static_cast<char>('A' + cell.col - 1), static_cast<char>('0' + cell.row)};
}

// A letter from A to F must come first and a digit from 1 to 6 second; whatever does not fit the
// current position is dropped. In xG9c0z3 the x, G and 9 are no valid letter, c is taken, 0 and z
// are no valid digit, and 3 completes C3.
TEST_F(MoveInputTest, KeysChooseACellAndOnlyTheAcceptedOnesAreEchoed) {
  const struct {
    const char* keys;
    const char* cell;
  } cases[] = {
      {"C3", "C3"}, {"c3", "C3"},      {"f6", "F6"},
      {"a1", "A1"}, {"xG9c0z3", "C3"}, {"e\r 5", "E5"},  // others are dropped without echo
  };
  for (const auto& c : cases) {
    run(Script{}.keys(c.keys));
    const BoardCell cell = readMove(testGame());
    EXPECT_EQ(cellName(cell), c.cell) << c.keys;
    // The prompt is ten characters long, so the chosen cell fills the last two of the twelve
    // compared; an echoed wrong key would show up there.
    EXPECT_EQ(screenText(3, 24, 12), std::string(" Ihr Zug: ") + c.cell) << c.keys;
  }
}

// Keys are taken code by code: F7 gives 0 and then the code of "A".
TEST_F(MoveInputTest, ExtendedKeysSecondCodeCountsLikeAnyOtherKey) {
  // The leading 0 is no valid letter and is dropped; the second code, 0x41, is then read as A, and
  // the 2 completes the cell.
  run(Script{}.extended(0x41).keys("2"));
  EXPECT_EQ(cellName(readMove(testGame())), "A2");
}

TEST_F(MoveInputTest, PanelShowsTheMoversNameAndPromptInItsColour) {
  gameState.currentPlayer = rubin;
  // Rubin has to be a person here, or the computer would choose the move and the typed keys would
  // stay unread.
  gameState.isComputer[rubin] = false;
  run(Script{}.keys("D4"));
  readMove(testGame());
  EXPECT_EQ(screenText(23, 22, 5), "Rubin");
  EXPECT_EQ(screenText(23, 24, 12), " Ihr Zug: D4");
  // Rubin's panel lies twenty columns to the right of Gold's, so the prompt starts at column 23
  // and the echoed letter stands at column 33.
  EXPECT_EQ(console::readCell(con, 33, 24).attribute & 0x0F, gameState.colorRubin);
}

TEST_F(MoveInputTest, OpponentsCellIsRefusedForHalfASecondWithTheTwentyHertzTone) {
  gameState.soundEffects = true;
  const std::size_t first = con.speaker.timeline.size();
  // The second wait holds C1 back until the refusal is over and an empty prompt is shown again.
  run(Script{}.keys("B1").waitFor("UNGÜLTIG!"_cp).capture("refused").waitFor(" Ihr Zug:   ").keys("C1"));
  EXPECT_EQ(cellName(readMove(testGame())), "C1");
  const auto& timeline = con.speaker.timeline;
  // One entry switches the tone on and one switches it off; the time between them is the length of
  // the refusal.
  ASSERT_EQ(timeline.size(), first + 2);
  EXPECT_EQ(timeline[first].frequency_hz, 20u);
  EXPECT_EQ(timeline[first + 1].frequency_hz, 0u);
  EXPECT_GE(timeline[first + 1].time_us - timeline[first].time_us, 500'000u);
  EXPECT_LE(timeline[first + 1].time_us - timeline[first].time_us, 501'000u);
  EXPECT_EQ(screenText(3, 24, 12), " Ihr Zug: C1") << "the new prompt covers the refusal and the old echo";
}

TEST_F(MoveInputTest, RefusalWithoutSoundIsSilent) {
  const std::size_t first = con.speaker.timeline.size();
  run(Script{}.keys("b1").waitFor("UNGÜLTIG!"_cp).waitFor(" Ihr Zug:   ").keys("A1"));
  EXPECT_EQ(cellName(readMove(testGame())), "A1");
  EXPECT_EQ(con.speaker.timeline.size(), first + 1);  // only the silencing
  EXPECT_EQ(con.speaker.timeline.back().frequency_hz, 0u);
}

// A cell answers to its own text column and the separator right of it, and to its own row and
// the separator line above it.
TEST_F(MoveInputTest, ClickOnTheBoardChoosesTheCellUnderThePointer) {
  // Cell columns start at screen column 15 and rows at screen row 6, each two apart. Column 16
  // therefore still belongs to A, and row 5 to the first row; 26,15 is the separator right of F
  // and the line above row 6. Either button counts, as do both together (3).
  const struct {
    int column, row, buttons;
    const char* cell;
  } cases[] = {
      {15, 6, 1, "A1"},  {16, 5, 1, "A1"}, {25, 16, 2, "F6"}, {26, 15, 1, "F6"},
      {19, 10, 2, "C3"}, {20, 9, 1, "C3"}, {21, 12, 3, "D4"},
  };
  for (const auto& c : cases) {
    run(Script{}.click(c.column, c.row, c.buttons));
    EXPECT_EQ(cellName(readMove(testGame())), c.cell) << c.column << "," << c.row;
    EXPECT_EQ(screenText(3, 24, 12), std::string(" Ihr Zug: ") + c.cell);
  }
}

TEST_F(MoveInputTest, ClickOffTheCellsIsIgnored) {
  // The points lie just beyond each edge, such as columns 14 and 27 or rows 4 and 17, and in two
  // far corners of the screen.
  const struct { int column, row; } offBoard[] = {{13, 6}, {14, 6}, {27, 6}, {15, 4}, {15, 17}, {1, 1}, {40, 25}};
  for (const auto& c : offBoard) {
    // The pause gives the input time to see the click and pass over it before the keys choose
    // another cell.
    run(Script{}.click(c.column, c.row).after(100).keys("E2"));
    EXPECT_EQ(cellName(readMove(testGame())), "E2") << c.column << "," << c.row;
    EXPECT_EQ(screenText(3, 24, 12), " Ihr Zug: E2");
  }
}

TEST_F(MoveInputTest, ButtonHeldWhileKeysAreReadReplacesTheKeyboardsCell) {
  // The button is still down over D4 when the keys have named C3, so the pointer's cell wins.
  run(Script{}.press(21, 12).keys("C3").after(50).release());
  EXPECT_EQ(cellName(readMove(testGame())), "D4");
}

TEST_F(MoveInputTest, WithoutAMouseClicksAreNotRead) {
  Options noMouse = personPresent();
  noMouse.mousePresent = false;
  // With a mouse this click would choose C3, so getting E2 shows that it was not looked at.
  run(Script{}.click(19, 10).after(100).keys("E2"), noMouse);
  EXPECT_EQ(cellName(readMove(testGame())), "E2");
}

TEST_F(MoveInputTest, ComputerMoveIsEchoedAndReadsNoKey) {
  gameState.isComputer[gold] = true;
  gameState.thinkSeconds = 4;  // a second's pause, in which a key arrives
  run(Script{}.keys("B2"));
  const BoardCell cell = readMove(testGame());
  // Which cell the computer takes is left open; the test asks only for a legal one and for an echo
  // that names the same cell.
  EXPECT_TRUE(isLegalMove(gameState, cell.col, cell.row));
  EXPECT_EQ(screenText(3, 24, 12), " Ihr Zug: " + cellName(cell));
  EXPECT_TRUE(console::keyPressed(con)) << "typed during the computer's turn, dropped at the next attempt";
}

// The length is the difference of two clock readings in whole seconds. From 12:00:00.999 a wait of
// 1 ms reaches the next second and counts as 1. Across midnight the clock goes from 86399 to 1, a
// difference of -86398; adding 65536 once still leaves it negative, and adding it twice gives
// 44674.
TEST_F(MoveInputTest, ThinkSecondsIsTheTurnsLengthModulo65536) {
  const struct {
    long long start_ms;
    int wait_ms, thinkSeconds;
  } cases[] = {
      {12LL * 3600 * 1000, 3000, 3},
      {12LL * 3600 * 1000 + 999, 1, 1},  // whole seconds of the clock, not elapsed time
      {86399LL * 1000, 2000, (1 - 86399) + 2 * 65536},
  };
  for (const auto& c : cases) {
    Options options;
    options.startMillisecondsOfDay = c.start_ms;
    run(Script{}.after(c.wait_ms).keys("A1"), options);
    readMove(testGame());
    EXPECT_EQ(gameState.thinkSeconds, c.thinkSeconds) << c.start_ms;
  }
}

// ---- Ends of the program ---------------------------------------------------------------------

// Escape, or the keyboard ending for good, ends the program: the way out unwinds with exit code 0.
TEST_F(MoveInputTest, EscapeOrTheEndOfInputEndsTheProgramWithExitCodeZero) {
  // The way out must work from each state: before any key, after an accepted letter, after
  // rejected keys and with more input waiting. The last script leaves a move half entered when the
  // input ends.
  const Script scripts[] = {
      Script{}.key(console::keyEscape), Script{}.keys("c").key(console::keyEscape),
      Script{}.keys("x9").key(console::keyEscape).keys("A1"), Script{}.keys("B"),  // then the keyboard ends
  };
  for (const Script& script : scripts) {
    // The default options let the input end with the script; with a person present the last script
    // would wait for ever.
    run(script, Options{});
    try {
      readMove(testGame());
      ADD_FAILURE() << "the move input returned";
    } catch (const console::ProgramExit& exit) {
      EXPECT_EQ(exit.exitCode, 0);
    }
  }
}

// ---- Whole games ----------------------------------------------------------------------------

using PlayGameTest = testing::GameFixture;

// Gold opens at A1 and Rubin answers at A2. Gold's second piece at A1 overfills the corner, so one
// piece goes to B1 and one to A2, where it takes over Rubin's piece. That leaves Gold with 1 and 2
// and Rubin with none, which ends the game.
TEST_F(PlayGameTest, TwoPersonsPlayToAWinStartingWithTheFlippedPlayer) {
  gameState.playerName[gold] = "Anna";
  gameState.playerName[rubin] = "Bert";
  gameState.startingPlayer = rubin;
  // The script waits for each echo before the next empty prompt. Without that, the prompt still on
  // the screen could satisfy the wait at once and the next keys would come too early.
  console::headless::install(con, Script{}
                                      .waitFor(" Ihr Zug:   ")
                                      .keys("A1")
                                      .waitFor(" Ihr Zug: A1")
                                      .waitFor(" Ihr Zug:   ")
                                      .keys("a2")
                                      .waitFor(" Ihr Zug: A2")
                                      .waitFor(" Ihr Zug:   ")
                                      .keys("A1"));
  playGame(testGame());
  EXPECT_EQ(gameState.startingPlayer, gold);
  // The winner stays the current player, because the game ends before the turn passes on.
  EXPECT_EQ(gameState.currentPlayer, gold);
  EXPECT_EQ(testing::boardRowText(1), ". g1 . . . .");
  EXPECT_EQ(testing::boardRowText(2), "g2 . . . . .");
  EXPECT_EQ(gameState.pieceTotal[gold], 3);
  EXPECT_EQ(gameState.pieceTotal[rubin], 0);
  EXPECT_EQ(screenText(1, 22, 40), "║ Anna             ║║ Bert             ║"_cp);
  EXPECT_EQ(screenText(1, 24, 40), "║  Ihr Zug: A1     ║║  Ihr Zug: A2     ║"_cp);
  EXPECT_EQ(screenText(8, 11, 2), " 3");
  EXPECT_EQ(screenText(31, 11, 2), " 0");
  EXPECT_EQ(screenText(13, 2, 15), "║     0│0     ║"_cp);
}

TEST_F(PlayGameTest, ComputerAgainstComputerGamesEndWithTheWinnersPiecesOnlyAndTheScreenShowingThem) {
  gameState.isComputer[gold] = gameState.isComputer[rubin] = true;
  gameState.playerName[gold] = "Gold";
  gameState.playerName[rubin] = "Rubin";
  gameState.startingPlayer = gold;
  for (int game = 0; game < 10; ++game) {
    // Worked out before the call, because playGame flips the starting player itself.
    const std::uint8_t starter = opponentOf(gameState.startingPlayer);
    playGame(testGame());
    EXPECT_EQ(gameState.startingPlayer, starter) << "each game lets the other player begin";
    const std::uint8_t winner = gameState.currentPlayer;
    EXPECT_EQ(gameState.pieceTotal[opponentOf(winner)], 0);
    EXPECT_GT(gameState.pieceTotal[winner], 0);
    for (int col = 1; col <= boardSize; ++col)
      for (int row = 1; row <= boardSize; ++row) {
        const int count = gameState.pieceCount[col][row];
        // Counts of 10 or more do not fit the one character compared here.
        if (count >= 10) continue;
        const console::Cell shown = console::readCell(con, cellScreenColumn(col), cellScreenRow(row));
        EXPECT_EQ(shown.character, count == 0 ? ' ' : '0' + count);
      }
    console::delay(con, 1230);  // another time of day for the next game's choices
  }
}

}  // namespace
}  // namespace game
