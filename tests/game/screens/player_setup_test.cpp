// The players' names, the sound question with its speaker test, and the yes/no question's keys,
// mouse buttons, Escape and time-out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/player_setup.h"
#include "game/screens/yes_no_question.h"
#include "screens_test_support.h"

namespace game {
namespace {

using namespace console::literals;
using namespace game::testing;
using console::headless::cellOf;

TEST(NameInput, NamesAsTypedBecomePlayersOrComputer) {
  // The input is cut to 16 characters first and trimmed afterwards: of two blanks and 17 letters,
  // the blanks and 14 letters survive the cut, and the 14 letters remain. Backspace takes back one
  // character and Escape the whole input, so Annx, backspace, A, Escape, Eva leaves Eva. The
  // "\x81" strings are split because the hex escape would otherwise swallow the b and e that
  // follow.
  const struct {
    const char* name;
    std::string gold, rubin;
    std::string expectGold, expectRubin;
    bool goldComputer, rubinComputer;
  } cases[] = {
      {"BothNamed", "Anna", "Bert", "Anna", "Bert", false, false},
      {"EmptyLeavesTheSideToTheComputer", "", "", "Gold", "Rubin", true, true},
      {"BlanksOnlyCountAsEmpty", "   ", "  ", "Gold", "Rubin", true, true},
      {"IchBecomesTobrikForGoldOnly", " iCh ", "ich", "Tobrik", "Ich", false, false},
      {"FirstLetterUpperCase", "max", "moritz", "Max", "Moritz", false, false},
      {"UmlautStaysAsItIs",
       "\x81"
       "ber",
       "\x84pfel",
       "\x81"
       "ber",
       "\x84pfel", false, false},
      {"TwentyCharactersAreCutToSixteen", "abcdefghijklmnopqrst", "ABCDEFGHIJKLMNOPQRST", "Abcdefghijklmnop",
       "ABCDEFGHIJKLMNOP", false, false},
      {"BlanksAreTrimmedAfterTheCut", "  abcdefghijklmnopq", "abcdefghijklmno  x", "Abcdefghijklmn", "Abcdefghijklmno",
       false, false},
      {"InnerBlanksAndCaseStay", "de la Rosa", "x Y z", "De la Rosa", "X Y z", false, false},
      {"BackspaceAndEscapeEdit",
       "Annx\bA\x1b"
       "Eva",
       "Bo\b\bUl", "Eva", "Ul", false, false},
  };
  for (const auto& c : cases) {
    // Each name ends with Enter, and the last n turns down the sound question that follows, so no
    // speaker test runs.
    startOnPlayingScreen(Script{}.keys(c.gold + "\r" + c.rubin + "\rn"));
    setupPlayers(testGame());
    EXPECT_EQ(gameState.playerName[gold], c.expectGold) << c.name;
    EXPECT_EQ(gameState.playerName[rubin], c.expectRubin) << c.name;
    EXPECT_EQ(gameState.isComputer[gold], c.goldComputer) << c.name;
    EXPECT_EQ(gameState.isComputer[rubin], c.rubinComputer) << c.name;
  }
}

TEST(NameInput, TrimBlanksAndUpperCase) {
  // Only blanks are trimmed, so the leading tab stays. Only a to z change: the backquote and the
  // opening brace, directly before and after that range, must come out as they went in, and so
  // must the ü (0x81).
  const struct {
    std::string text, trimmed, upper;
  } cases[] = {
      {"", "", ""},
      {"   ", "", "   "},
      {"  a b  ", "a b", "  A B  "},
      {"\tTab ", "\tTab", "\tTAB "},
      {"\x81"
       "ber z",
       "\x81"
       "ber z",
       "\x81"
       "BER Z"},
      {"azAZ09{`", "azAZ09{`", "AZAZ09{`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trimBlanks(c.text), c.trimmed) << c.text;
    EXPECT_EQ(upperCase(c.text), c.upper) << c.text;
  }
}

TEST(NameInput, PromptsAndHintInThePlayersColoursAndRowsTidiedAfterwards) {
  // Each waitFor holds the next step back until its text is on the screen, so a capture shows a
  // known moment. The one named rubin is taken with the long name typed but Enter not yet pressed.
  const Result r = runKlaxe(toNamePrompt()
                                .capture("gold")
                                .keys("Anna\r")
                                .waitFor("Name Spieler Rubin: ")
                                .keys("Bertram-Maximilian")
                                .waitFor("Bertram-Maximilia")
                                .capture("rubin")
                                .keys("\r")
                                .waitFor("Sound-Effekte")
                                .capture("question")
                                .key('n')
                                .waitFor(" Ihr Zug:")
                                .capture("play")
                                .key(console::keyEscape));
  const Snapshot* goldPrompt = captureNamed(r, "gold");
  const Snapshot* rubinPrompt = captureNamed(r, "rubin");
  const Snapshot* question = captureNamed(r, "question");
  const Snapshot* play = captureNamed(r, "play");
  ASSERT_TRUE(goldPrompt && rubinPrompt && question && play);
  EXPECT_EQ(textAt(*goldPrompt, 3, 2, 19), "Name Spieler Gold: ");
  EXPECT_EQ(textAt(*goldPrompt, 3, 22, 33), "(Bei Leereingabe spielt Computer)");
  EXPECT_EQ(cellOf(*goldPrompt, 3, 22).attribute, 0x31);
  EXPECT_EQ(cellOf(*goldPrompt, 3, 2).attribute, 0x31);
  EXPECT_EQ(cellOf(*goldPrompt, 2, 2), playingPattern) << "the row left of the prompt keeps its pattern";
  // The echo stays inside row 2 and stops before the last column.
  EXPECT_EQ(textAt(*rubinPrompt, 3, 2, 37), "Name Spieler Rubin: Bertram-Maximilia");
  // The prompt takes columns 3 to 22 and the echo 23 to 39, room for 17 of the 18 letters typed.
  EXPECT_EQ(cellOf(*rubinPrompt, 40, 2).character, ' ');
  EXPECT_EQ(cellOf(*rubinPrompt, 3, 22).attribute, 0x32);
  EXPECT_EQ(textAt(*rubinPrompt, 1, 3, 40), textAt(*goldPrompt, 1, 3, 40));
  // The question fills columns 3 to 34, one fewer than the 33 characters of the hint. The hint's
  // last character in column 35 is not covered by it and has to be cleared.
  EXPECT_EQ(textAt(*question, 3, 22, 32), "Wollen Sie Sound-Effekte (J/N)? ");
  EXPECT_EQ(cellOf(*question, 3, 22).attribute, 0x3F);
  for (int column = 3; column <= 40; ++column) EXPECT_EQ(cellOf(*question, column, 2), playingPattern) << column;
  // The hint is gone: the rest of row 22 is blank in the plain background colour.
  for (int column = 35; column <= 40; ++column) {
    EXPECT_EQ(cellOf(*question, column, 22).character, ' ') << column;
    EXPECT_EQ(cellOf(*question, column, 22).attribute & 0x70, 0x30) << column;
  }
  // The first mover's name is in its panel; Rubin's name keeps its first 16 characters.
  EXPECT_TRUE(console::headless::shows(*play, "Anna") || console::headless::shows(*play, "Bertram-Maximili "));
  EXPECT_EQ(r.exitCode, 0);
}

// The speaker test after a yes: 89 rising steps, a pause, 126 up and 126 down.
TEST(SoundQuestion, YesPlaysTheSpeakerTestAndNoPlaysNothing) {
  const Result yes = runKlaxe(toFirstMove("Anna", "Bert", 'j').waitFor(" Ihr Zug:").key(console::keyEscape));
  const std::vector<console::SpeakerChange> speaker = yes.speaker;
  std::vector<std::uint32_t> tones;
  for (const console::SpeakerChange& change : speaker) tones.push_back(change.frequency_hz);
  std::vector<std::uint32_t> expected;
  // The expected tones run from 480 to 4000 Hz in steps of 40, then silence, then from 1000 to
  // 6000 Hz and back. 6000 Hz stands twice in a row, since the way up ends on it and the way down
  // starts on it.
  for (int n = 12; n <= 100; ++n) expected.push_back(40u * n);
  expected.push_back(0);
  for (int n = 25; n <= 150; ++n) expected.push_back(40u * n);
  for (int n = 150; n >= 25; --n) expected.push_back(40u * n);
  expected.push_back(0);
  // Other changes may follow the test, so only the first 343 entries are compared; the length is
  // checked first because the iterator below must not pass the end.
  ASSERT_GE(tones.size(), expected.size());
  EXPECT_EQ(std::vector<std::uint32_t>(tones.begin(), tones.begin() + static_cast<long>(expected.size())), expected);
  // Entries 0 to 88 are the 89 rising tones, so entry 89 is the silence and entry 90 the next
  // tone.
  const std::size_t pause = 89;
  EXPECT_GE(speaker[pause + 1].time_us - speaker[pause].time_us, 150'000u);

  const Result no = runKlaxe(toFirstMove("Anna", "Bert", 'n').waitFor(" Ihr Zug:").key(console::keyEscape));
  // Shows that the run got as far as the first move; a run stuck earlier would have been silent
  // too.
  EXPECT_TRUE(no.stuckWaitingFor.empty());
  for (const console::SpeakerChange& change : no.speaker) EXPECT_EQ(change.frequency_hz, 0u);
}

class YesNoTest : public ::testing::Test {
 protected:
  // The screen is built with an empty script and the real one installed afterwards, so the setup
  // cannot use up keys or script time meant for the question.
  void ask(const Script& script, const Options& options = {}) {
    startOnPlayingScreen(Script{}, options);
    console::headless::install(con, script, options);
    console::textColor(con, gameState.colorHighlight);
    console::gotoXY(con, 3, 22);
  }
};

TEST_F(YesNoTest, KeysAnswerCodeByCode) {
  // An extended key delivers 0 and then its scan code, and each code is looked at by itself. The 0
  // is dropped, but 0x6A is also the letter j and answers yes. The second code of F1 is no answer,
  // so the j after it decides.
  const struct {
    const char* name;
    Script keys;
    bool yes;
  } cases[] = {
      {"UpperJ", Script{}.keys("J"), true},
      {"LowerJ", Script{}.keys("j"), true},
      {"UpperN", Script{}.keys("N"), false},
      {"LowerN", Script{}.keys("n"), false},
      {"OtherKeysAreDroppedWithoutEcho", Script{}.keys("xy1 \r").keys("n"), false},
      {"SecondCodeOfAnExtendedKeyAnswers", Script{}.extended(0x6A), true},  // Alt+F3
      {"ExtendedKeyWithOtherSecondCodeIsDropped", Script{}.extended(console::scanF1).keys("j"), true},
  };
  for (const auto& c : cases) {
    ask(c.keys);
    EXPECT_EQ(askYesNo(testGame(), "Frage"), c.yes) << c.name;
    // "Frage (J/N)? Ja" has 15 characters, so after a yes the cursor ends in column 18, and that
    // cell must still show the pattern; after Nein it is column 20.
    const std::string expected = std::string("Frage (J/N)? ") + (c.yes ? "Ja" : "Nein");
    const int length = static_cast<int>(expected.size());
    EXPECT_EQ(screenText(3, 22, length), expected) << c.name;
    EXPECT_EQ(console::readCell(con, 3 + length, 22), patternCell(gameState)) << c.name << ": nothing else was echoed";
    EXPECT_EQ(console::whereX(con), 3 + length) << c.name;
  }
}

TEST_F(YesNoTest, MouseButtonsAnswerWhenReleased) {
  // Buttons are a bit mask: 1 left, 2 right, 3 both. The answer comes from the last state seen
  // before all are released: 3 let go at once contains the left button and means yes, while 3
  // followed by 2 leaves only the right one and means no.
  const struct {
    const char* name;
    Script input;
    bool yes;
  } cases[] = {
      {"LeftClickIsYes", Script{}.click(20, 10, 1), true},
      {"RightClickIsNo", Script{}.click(20, 10, 2), false},
      {"BothHeldLeftWins", Script{}.press(20, 10, 3).after(50).release(3), true},
      {"ButtonSeenLastDecides", Script{}.press(20, 10, 3).after(50).release(1).after(50).release(2), false},
  };
  Options keyboardStaysOpen;  // an ended keyboard answers Escape, which would override the click
  keyboardStaysOpen.endInputWhenScriptDone = false;
  for (const auto& c : cases) {
    ask(c.input, keyboardStaysOpen);
    // ask() installs the console anew, so the mouse is reset after it; the result tells the
    // question whether to look at the buttons.
    gameState.mousePresent = console::mouseReset(con);
    EXPECT_EQ(askYesNo(testGame(), "Frage"), c.yes) << c.name;
  }
}

TEST_F(YesNoTest, ButtonsCountOnlyWithAMouse) {
  Options noMouse;
  noMouse.mousePresent = false;
  // The right click would mean no, so the expected yes can come only from the j 100 ms later.
  ask(Script{}.click(20, 10, 2).after(100).keys("j"), noMouse);
  gameState.mousePresent = false;
  EXPECT_TRUE(askYesNo(testGame(), "Frage"));
}

TEST_F(YesNoTest, UnansweredQuestionSaysYesAfterTenThousandPasses) {
  Options nobody;
  nobody.endInputWhenScriptDone = false;
  ask(Script{}, nobody);
  const long long before_ms = console::millisecondsOfDay(con);
  EXPECT_TRUE(askYesNo(testGame(), "Frage"));
  // 10000 frames at 70 a second take about 142857 ms; the 1 ms wait of a pass falls within the
  // 14.3 ms of its frame and adds nothing.
  const long long elapsed_ms = console::millisecondsOfDay(con) - before_ms;
  EXPECT_EQ(screenText(3, 22, 15), "Frage (J/N)? Ja");
  // Each pass waits 1 ms and then for the next retrace: 10000 frames at 70 a second.
  EXPECT_NEAR(static_cast<double>(elapsed_ms), yesNoTimeoutPasses * 1000.0 / 70, 100.0);
}

TEST_F(YesNoTest, QuestionLetsTheGlowingColourDrift) {
  // The key comes only after a second, which gives the question time for many passes that move the
  // colour.
  ask(Script{}.after(1000).keys("n"));
  const console::Rgb before = console::readDacEntry(con, 11);
  askYesNo(testGame(), "Frage");
  EXPECT_NE(console::readDacEntry(con, 11), before);
  EXPECT_EQ(console::readDacEntry(con, 4), (console::Rgb{0, 21, 42})) << "only the glowing colour drifts here";
}

// In a child: the playing screen, then the question with the script's keys.
int askThenReturn(console::Console&, int, char**) {
  freshRun();
  return playInChild([](Game& g) {
    g.state.savedVideoMode = console::mode80x25;
    setupPlayingScreen(g);
    console::gotoXY(g.con, 3, 22);
    askYesNo(g, "Frage");
    // Differs from the exit code 0 that the Escape test expects, so a question that returned here
    // instead of ending the program would be noticed.
    return 5;
  });
}

TEST(YesNoEscape, EscapeEndsTheProgramThroughTheOneWayOut) {
  resetMachineForRun();
  runBestListPath() = freshBestListPath();
  const Result r = console::headless::runProgram(con, askThenReturn, {}, Script{}.keys("xy").key(console::keyEscape));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.last.mode, console::mode80x25);
  EXPECT_FALSE(console::headless::shows(r.last, "Frage"));
}

}  // namespace
}  // namespace game
