// What a player sees of the game in a real pseudo-terminal: texts shown before a wait stay on the
// screen during it, terminals of 24 rows and larger ones, and when the terminal reports the mouse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/pty/pty_terminal.h"

namespace fs = std::filesystem;
using ptytest::PtyTerminal;

namespace {

// The 40-column screen is drawn two terminal columns per text column.
std::string wide(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // A UTF-8 character is one text column: the blank goes after its last byte.
    if (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) continue;
    out += ' ';
  }
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

bool mouseReporting(const PtyTerminal& term) {
  auto modes = term.decPrivateModes();
  return modes.count(1000) && modes.at(1000);
}

class KlaxeScreen : public ::testing::Test {
 protected:
  fs::path dir;
  PtyTerminal term;

  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("klaxe-screen-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(KLAXE_PATH, dir / "klaxe");  // the best list lies beside the program
  }
  void TearDown() override { fs::remove_all(dir); }

  bool start(int columns, int rows) {
    return term.start(
        {.program = (dir / "klaxe").string(), .workingDirectory = dir.string(), .columns = columns, .rows = rows});
  }

  void type(std::string_view keys) {
    for (char c : keys) {
      term.send(std::string(1, c));
      term.pump(30);
    }
  }

  // From the title screen to the first move, sound off; an empty name leaves the side to the computer.
  void startGame(std::string_view gold, std::string_view rubin) {
    ASSERT_TRUE(term.waitForText("Klaxenb", 15000)) << term.screenDump();
    term.pump(200);
    term.send(" ");
    ASSERT_TRUE(term.waitForText(wide("Name Spieler Gold:"), 15000)) << term.screenDump();
    type(std::string(gold) + "\r");
    ASSERT_TRUE(term.waitForText(wide("Name Spieler Rubin:"), 10000)) << term.screenDump();
    type(std::string(rubin) + "\r");
    ASSERT_TRUE(term.waitForText(wide("Sound-Effekte"), 10000)) << term.screenDump();
    type("n");
    ASSERT_TRUE(term.waitForText(wide("Ihr Zug:"), 10000)) << term.screenDump();
  }

  // How long a text stays on the screen from the moment it shows, read every few milliseconds.
  int shownFor_ms(std::string_view text) {
    if (!term.waitForText(text, 10000)) return 0;
    auto since = std::chrono::steady_clock::now();
    auto elapsed_ms = [&] {
      return static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
    };
    while (term.screenText().find(text) != std::string::npos && elapsed_ms() < 5000) term.pump(5);
    return elapsed_ms();
  }

  // Whoever begins: a corner, the opponent's try at it (refused), the edge cell beside it, the
  // corner again, whose burst takes the opponent's only piece. Returns how long the refusal showed.
  int playAWinWithARefusal() {
    type("A1");
    term.pump(300);
    term.send("A1");  // typed quickly: the refusal follows the echo within one frame
    int refusal_ms = shownFor_ms(wide("UNGÜLTIG!"));
    for (std::string_view move : {"B1", "A1"}) {
      type(move);
      term.pump(300);
    }
    return refusal_ms;
  }
};

// Texts shown right before a 500 ms wait are on the screen for most of it.
TEST_F(KlaxeScreen, RefusalAndAnswerStayVisibleDuringTheirWait) {
  ASSERT_TRUE(start(80, 25));
  startGame("anna", "bert");
  EXPECT_GE(playAWinWithARefusal(), 300) << term.screenDump();
  ASSERT_TRUE(term.waitForText(wide("Noch ein Spiel (J/N)?"), 20000)) << term.screenDump();
  term.send("j");
  EXPECT_GE(shownFor_ms(wide("(J/N)? Ja")), 300) << term.screenDump();
  term.send("\x1b");
  EXPECT_EQ(term.waitExit(20000), 0) << term.screenDump();
}

// Against the computer: the person's piece is on the board while the computer still pauses.
TEST_F(KlaxeScreen, APersonsMoveShowsBeforeTheComputerAnswers) {
  ASSERT_TRUE(start(80, 25));
  startGame("anna", "");
  // The move line of a player's panel, screen columns x0 to x0 + 13 of row 24.
  auto moveLine = [&](int player) {
    std::string text;
    for (int column = (20 * (player - 1) + 2) * 2 + 1; column <= (20 * (player - 1) + 16) * 2; ++column)
      text += term.cell(column, 24).glyph;
    text.erase(0, text.find_first_not_of(' '));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  auto occupied = [&](int col, int row) {
    std::string glyph = term.cell((2 * col + 12) * 2 + 1, 2 * row + 4).glyph;
    return glyph >= "1" && glyph <= "9";
  };
  auto piecesOnBoard = [&] {
    int n = 0;
    for (int col = 1; col <= 6; ++col)
      for (int row = 1; row <= 6; ++row) n += occupied(col, row);
    return n;
  };
  // Gold's turn: the prompt without a move behind it. Should the computer win, another game.
  auto waitForGoldsTurn = [&] {
    return term.waitUntil(
        [&] {
          if (term.screenText().find(wide("Noch ein Spiel (J/N)?")) != std::string::npos) {
            term.send("j");
            term.pump(1000);
          }
          return moveLine(1) == wide("Ihr Zug:");
        },
        20000);
  };
  for (int move = 0; move < 3; ++move) {
    ASSERT_TRUE(waitForGoldsTurn()) << term.screenDump();
    term.pump(2500);  // a long turn makes the computer pause long
    int before = piecesOnBoard();
    int col = 1, row = 1 + move * 2;
    while (occupied(col, row)) ++col;
    type(std::string(1, static_cast<char>('A' + col - 1)) + std::to_string(row));
    ASSERT_TRUE(term.waitUntil([&] { return occupied(col, row); }, 10000)) << term.screenDump();
    EXPECT_EQ(piecesOnBoard(), before + 1) << "move " << move << "\n" << term.screenDump();
    EXPECT_EQ(moveLine(2), wide("Ihr Zug:")) << "move " << move << "\n" << term.screenDump();
  }
  ASSERT_TRUE(waitForGoldsTurn()) << term.screenDump();
  term.send("\x1b");
  EXPECT_EQ(term.waitExit(20000), 0) << term.screenDump();
}

// 80 x 24: every text row of the title and the best list shows, the playing screen loses only
// the bottom line of the player panels. The mouse is reported only while the game reads it.
TEST_F(KlaxeScreen, TwentyFourRowsShowEveryTextAndTheMouseIsReportedOnlyWhileUsed) {
  ASSERT_TRUE(start(80, 24));
  ASSERT_TRUE(term.waitForText("Klaxenb", 15000)) << term.screenDump();
  term.pump(300);
  EXPECT_NE(term.row(1).find("Klaxenbürgel"), std::string::npos) << term.screenDump();
  EXPECT_NE(term.row(24), "") << "the credit block's last row\n" << term.screenDump();
  EXPECT_FALSE(mouseReporting(term));
  startGame("anna", "bert");
  EXPECT_NE(term.row(24).find(wide("Ihr Zug:")), std::string::npos) << term.screenDump();
  EXPECT_NE(term.row(21).find("╔"), std::string::npos) << term.screenDump();
  EXPECT_TRUE(mouseReporting(term)) << "the pointer shows at move input";
  playAWinWithARefusal();
  ASSERT_TRUE(term.waitForText(wide("Noch ein Spiel (J/N)?"), 20000)) << term.screenDump();
  EXPECT_TRUE(term.waitUntil([&] { return term.row(24).find(wide("GEWONNEN")) != std::string::npos; }, 3000))
      << "the label blinks in row 24\n"
      << term.screenDump();
  type("n");
  ASSERT_TRUE(term.waitForText("BESTENLISTE", 10000) || term.waitForText(wide("BESTENLISTE"), 1000))
      << term.screenDump();
  EXPECT_NE(term.row(24).find(wide("[ENTER]")), std::string::npos) << term.screenDump();
  EXPECT_TRUE(term.waitUntil([&] { return !mouseReporting(term); }, 3000)) << "the best list reads no mouse";
  type("x");
  EXPECT_EQ(term.waitExit(20000), 0) << term.screenDump();
}

// Smaller than 80 x 24 the note shows and keys wait for the screen; larger terminals centre it.
TEST_F(KlaxeScreen, ANoteBelowTwentyFourRowsHoldsKeysAndLargerTerminalsCentre) {
  ASSERT_TRUE(start(80, 23));
  ASSERT_TRUE(term.waitForText("Bitte vergrößern Sie das Fenster auf 80 x 24 Zeichen.", 15000)) << term.screenDump();
  term.send("\x1b");  // would end the game at the title screen, had it been taken
  term.pump(700);
  EXPECT_TRUE(term.running()) << term.screenDump();
  term.resize(120, 40);
  EXPECT_EQ(term.waitExit(20000), 0) << "the held Escape ends the game once the title shows";

  PtyTerminal large;
  ASSERT_TRUE(
      large.start({.program = (dir / "klaxe").string(), .workingDirectory = dir.string(), .columns = 120, .rows = 40}));
  ASSERT_TRUE(large.waitForText("Klaxenb", 15000)) << large.screenDump();
  large.pump(300);
  EXPECT_EQ(large.cell(20 + 33, 8).glyph, "K") << large.screenDump();  // row 1, column 33
  large.send(" ");
  ASSERT_TRUE(large.waitForText(wide("Name Spieler Gold:"), 15000)) << large.screenDump();
  EXPECT_EQ(large.cell(20 + 5, 9).glyph, "N") << large.screenDump();  // (3, 2) of the 40 columns
  large.send("\r");
  ASSERT_TRUE(large.waitForText(wide("Name Spieler Rubin:"), 10000)) << large.screenDump();
  large.send("\r");
  ASSERT_TRUE(large.waitForText(wide("Sound-Effekte"), 10000)) << large.screenDump();
  large.send("\x1b");
  EXPECT_EQ(large.waitExit(20000), 0) << large.screenDump();
}

}  // namespace
