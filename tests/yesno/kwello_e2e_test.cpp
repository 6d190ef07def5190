// KWELLO as a user meets it: in a real pseudo-terminal, and with its output in a file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/pty/pty_terminal.h"

using ptytest::Key;
using ptytest::PtyTerminal;

namespace {

const std::string question = "Wollen Sie xyz laufen lassen (J/N)? ";

// Starts kwello below a line of the shell's, as it stands in a script's output.
void startBelowALine(PtyTerminal& term, const std::vector<std::string>& words) {
  std::string command = "printf 'vorher\\n'; exec " + std::string(KWELLO_PATH);
  for (const std::string& w : words) command += " '" + w + "'";
  ASSERT_TRUE(term.start({.program = "/bin/sh", .args = {"-c", command}})) << term.startError();
}

struct AnswerCase {
  const char* name;
  std::vector<std::string> keys;  // sent one after the other, before the answer key
  const char* answerKey;
  const char* answerWord;
  int exitCode;
};

class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, OnlyJAndNAnswerAndTheWordStandsAfterThePrompt) {
  const AnswerCase& c = GetParam();
  PtyTerminal term;
  startBelowALine(term, {"Wollen", "Sie", "xyz", "laufen", "lassen"});
  ASSERT_TRUE(term.waitForText(question.substr(0, question.size() - 1), 10000)) << term.screenDump();
  for (const std::string& k : c.keys) {
    term.send(k);
    term.pump(60);  // past the lone-Escape pause
  }
  EXPECT_EQ(term.row(2), question.substr(0, question.size() - 1)) << "a wrong key was echoed";
  term.send(c.answerKey);
  EXPECT_EQ(term.waitExit(10000), c.exitCode);
  EXPECT_EQ(term.row(1), "vorher");  // no screen clearing
  EXPECT_EQ(term.row(2), question + c.answerWord);
  EXPECT_EQ(term.cursorRow(), 3);
  EXPECT_EQ(term.cursorColumn(), 1);
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
}

INSTANTIATE_TEST_SUITE_P(
    Kwello, Answers,
    ::testing::Values(AnswerCase{"n", {}, "n", "Nein", 0}, AnswerCase{"j", {}, "j", "Ja", 1},
                      AnswerCase{"N", {}, "N", "Nein", 0}, AnswerCase{"J", {}, "J", "Ja", 1},
                      AnswerCase{"ignored", {"Y", "\r", "\x1b", "\x1bOP", "\x1b[A", "\x1b[15~", "7"}, "n", "Nein", 0},
                      AnswerCase{"altF3", {}, "\x1b[1;3R", "Ja", 1},      // Alt+F3 sends the code of j
                      AnswerCase{"altF7", {}, "\x1b[18;3~", "Nein", 0}),  // Alt+F7 sends the code of n
    [](const auto& info) { return std::string(info.param.name); });

TEST(Kwello, BlanksAndTabsBetweenWordsBecomeOneBlank) {
  PtyTerminal term;
  ASSERT_TRUE(term.start({.program = KWELLO_PATH, .args = {"  Weiter\t\tmit ", "\tdem  Über", "trag"}}));
  ASSERT_TRUE(term.waitForText("(J/N)?", 10000)) << term.screenDump();
  term.send("n");
  EXPECT_EQ(term.waitExit(10000), 0);
  EXPECT_EQ(term.row(1), "Weiter mit dem Über trag (J/N)? Nein");
}

TEST(Kwello, WithoutWordsShowsTheHelpScreenFromTheTop) {
  PtyTerminal term;
  ASSERT_TRUE(term.start({.program = "/bin/sh", .args = {"-c", "printf 'alt\\nalt\\n'; exec " KWELLO_PATH}}));
  EXPECT_EQ(term.waitExit(10000), 0);
  EXPECT_EQ(term.row(1), std::string(33, ' ') + "KWELLO.EXE");
  EXPECT_EQ(term.row(2), std::string(33, ' ') + "----------");
  EXPECT_EQ(term.row(7), std::string(13, ' ') + "der Tasten \"J\" oder \"N\" das Errorlevel 1 oder 0 zurück.");
  EXPECT_EQ(term.row(14), std::string(26, ' ') + "Wollen Sie xyz laufen lassen (J/N)?");
  EXPECT_EQ(term.row(16), std::string(13, ' ') + "Bei \"J\" ist Errorlevel=1 und bei \"N\" ist es 0.");
  EXPECT_EQ(term.row(17), "");
  EXPECT_EQ(term.cursorRow(), 18);
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
}

TEST(Kwello, CtrlCEndsWithStatus130AndTheTerminalRestored) {
  PtyTerminal term;
  ASSERT_TRUE(term.start({.program = KWELLO_PATH, .args = {"Frage"}}));
  ASSERT_TRUE(term.waitForText("Frage (J/N)?", 10000));
  term.send("\x03");  // Ctrl-C as the terminal sends it
  EXPECT_EQ(term.waitExit(10000), 130);
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
}

TEST(Kwello, HangUpOfTheTerminalAnswersNo) {
  PtyTerminal term;
  // The terminal's end of input (Ctrl-D on an empty raw line does not exist): close the input side.
  ASSERT_TRUE(term.start({.program = "/bin/sh", .args = {"-c", "exec " KWELLO_PATH " Frage < /dev/null"}}));
  EXPECT_EQ(term.waitExit(10000), 0);
  EXPECT_EQ(term.row(1), "Frage (J/N)? Nein");
}

// The plain stream: standard output is a file, the keys come from a file.
struct StreamCase {
  const char* input;
  const char* output;
  int exitCode;
};

TEST(Kwello, PlainStreamWritesPlainLines) {
  const StreamCase cases[] = {
      {"j", "Frage über (J/N)? Ja\n", 1},
      {"xYn", "Frage über (J/N)? Nein\n", 0},
      {"", "Frage über (J/N)? Nein\n", 0},  // nobody to answer: the cautious answer
  };
  // A folder of this run's own: fixed names under /tmp would meet another user's files.
  std::string dir = (std::filesystem::temp_directory_path() / "kwello_stream_XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  for (const StreamCase& c : cases) {
    std::string in = dir + "/kwello-answer", out = dir + "/kwello-out";
    std::ofstream(in) << c.input;
    std::string command = std::string(KWELLO_PATH) + " Frage über < " + in + " > " + out;
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.input;
    std::stringstream written;
    written << std::ifstream(out).rdbuf();
    EXPECT_EQ(written.str(), c.output) << c.input;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
