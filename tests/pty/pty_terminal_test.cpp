/*
 * Runs small /bin/sh scripts on a real pseudo-terminal and checks what PtyTerminal reports about
 * them: screen, cursor, modes, exit status and the state left behind. Most tests follow one path:
 * start a script, wait for a text that proves it got far enough, type or resize, then wait for the
 * exit and inspect the result. That wait matters, because input sent earlier could arrive before
 * the script has set its terminal modes. Scripts that must be inspected while running block on a
 * read or loop until the test releases them.
 */
#include "tests/pty/pty_terminal.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ptytest {
namespace {

// Waits end as soon as their condition holds; the limit only matters when something is broken.
constexpr int kWait_ms = 10000;

PtyOptions shell(const std::string& script) { return PtyOptions{.program = "/bin/sh", .args = {"-c", script}}; }

TEST(PtyTerminal, ShowsTextColoursAndAttributes) {
  PtyTerminal term;
  // The octal bytes are the UTF-8 forms of █ (E2 96 88) and 漢 (E6 BC A2), and the shell's printf
  // turns them into output.
  ASSERT_TRUE(
      term.start(shell("printf '\\033[38;2;10;20;30;48;2;200;100;50mAB\\033[0m C\\n'"
                       "; printf '\\033[5;7mX\\033[0m\\033[38;5;196mY\\033[0m \\342\\226\\210\\346\\274\\242Z\\n'")))
      << term.startError();
  ASSERT_EQ(term.waitExit(kWait_ms), 0);

  EXPECT_EQ(term.row(1), "AB C");
  // By column this is X 1, Y 2, blank 3, █ 4, 漢 5 and 6, Z 7. The text shows no gap after 漢
  // because column 6 yields an empty glyph.
  EXPECT_EQ(term.row(2), "XY █漢Z");
  EXPECT_TRUE(term.screenText().starts_with("AB C\nXY █漢Z\n\n"));

  CellView coloured = term.cell(1, 1);
  EXPECT_EQ(coloured.glyph, "A");
  EXPECT_EQ(coloured.foreground, (Rgb{10, 20, 30}));
  EXPECT_EQ(coloured.background, (Rgb{200, 100, 50}));
  EXPECT_FALSE(coloured.foregroundIsDefault);
  EXPECT_FALSE(coloured.backgroundIsDefault);
  // A direct RGB colour has no palette index.
  EXPECT_EQ(coloured.foregroundIndex, -1);

  CellView plain = term.cell(4, 1);
  EXPECT_EQ(plain.glyph, "C");
  EXPECT_TRUE(plain.foregroundIsDefault);
  EXPECT_TRUE(plain.backgroundIsDefault);
  EXPECT_FALSE(plain.blink || plain.reverse);

  CellView blinking = term.cell(1, 2);
  EXPECT_TRUE(blinking.blink);
  EXPECT_TRUE(blinking.reverse);
  EXPECT_TRUE(blinking.foregroundIsDefault);
  EXPECT_EQ(term.cell(2, 2).foregroundIndex, 196);
  // Entry 196 lies in the 6x6x6 colour cube: 196 = 16 + 36*5 + 6*0 + 0, so full red without green
  // or blue.
  EXPECT_EQ(term.cell(2, 2).foreground, (Rgb{255, 0, 0}));

  EXPECT_EQ(term.cell(4, 2).glyph, "█");
  EXPECT_EQ(term.cell(5, 2).glyph, "漢");
  EXPECT_EQ(term.cell(5, 2).width, 2);
  EXPECT_EQ(term.cell(6, 2).glyph, "");
  EXPECT_EQ(term.cell(7, 2).glyph, "Z");
  // The last cell of the default 80x25 screen, never written to.
  EXPECT_EQ(term.cell(80, 25).glyph, " ");
  EXPECT_EQ(term.cell(81, 1).glyph, " ");  // outside the screen: a blank, not a crash

  EXPECT_EQ(term.cursorColumn(), 1);
  EXPECT_EQ(term.cursorRow(), 3);
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
}

TEST(PtyTerminal, FollowsScreenModesWhileTheProgramRuns) {
  PtyTerminal term;
  ASSERT_TRUE(term.start(shell(
      "printf '\\033[?1049h\\033[?25l\\033[?1000;1006h\\033[?1004h\\033[?2004h\\033[?2026h\\033[3;5HALT\\033[?2026l'"
      "; read x"
      "; printf '\\033[?2004l\\033[?1004l\\033[?1000;1006l\\033[?25h\\033[?1049l'")))
      << term.startError();
  // The script now blocks in read, so the modes it switched on can be examined without a race.
  ASSERT_TRUE(term.waitForText("ALT", kWait_ms)) << term.screenDump();
  EXPECT_TRUE(term.altScreenActive());
  EXPECT_FALSE(term.cursorVisible());
  // ALT stands on row 3 from column 5, so two newlines precede it and 22 follow, 24 in all for 25
  // rows.
  EXPECT_EQ(term.screenText(), "\n\n    ALT" + std::string(22, '\n'));  // 2026 leaves no trace
  // Three letters from column 5 leave the cursor on column 8.
  EXPECT_EQ(term.cursorColumn(), 8);
  EXPECT_EQ(term.cursorRow(), 3);
  std::map<int, bool> modes = term.decPrivateModes();
  // operator[] adds a missing mode as false, so a mode that was not recorded fails the check.
  EXPECT_TRUE(modes[1006] && modes[1004] && modes[2004]);
  EXPECT_FALSE(term.restoreReport().mouseReportingOff);

  // Ends the script's read; only then does it switch the modes off.
  term.pressKey(Key::Enter);
  ASSERT_EQ(term.waitExit(kWait_ms), 0);
  EXPECT_FALSE(term.altScreenActive());
  EXPECT_TRUE(term.cursorVisible());
  EXPECT_EQ(term.screenText().find("ALT"), std::string::npos);  // back on the primary screen
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
}

TEST(PtyTerminal, ReportsWhatTheProgramLeftChanged) {
  PtyTerminal term;
  // Leaves echo off, four private modes changed and a bold red pen, but never touches bracketed
  // paste.
  ASSERT_TRUE(term.start(shell("stty -echo; printf '\\033[?1049h\\033[?25l\\033[?1002h\\033[?1004h\\033[1;31mX'")))
      << term.startError();
  ASSERT_EQ(term.waitExit(kWait_ms), 0);
  RestoreReport report = term.restoreReport();
  EXPECT_FALSE(report.termiosRestored);
  EXPECT_NE(report.termiosChange.find("c_lflag"), std::string::npos) << report.termiosChange;
  EXPECT_FALSE(report.altScreenOff);
  EXPECT_FALSE(report.cursorVisible);
  EXPECT_FALSE(report.mouseReportingOff);
  EXPECT_FALSE(report.focusReportingOff);
  EXPECT_TRUE(report.bracketedPasteUnchanged);
  EXPECT_FALSE(report.sgrReset);
  EXPECT_FALSE(report.ok());
  const std::string problems = report.problems();
  // One line each for termios, alternate screen, cursor, mouse, focus and SGR. All termios
  // differences share a single line, so the count does not depend on how many fields changed.
  EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 6) << problems;
}

TEST(PtyTerminal, ReturnsExitCodesAndSignalsWithAllOutput) {
  struct ExitCase {
    std::string script;
    int expected;
  };
  // A death by signal is expected as 128 plus the signal number, the way a shell reports it.
  const ExitCase cases[] = {
      {"i=0; while [ $i -lt 300 ]; do echo line$i; i=$((i+1)); done; exit 3", 3},
      {"echo last words; exit 0", 0},
      {"echo last words; kill -TERM $$", 128 + SIGTERM},
      {"kill -KILL $$", 128 + SIGKILL},
  };
  for (const ExitCase& c : cases) {
    PtyTerminal term;
    ASSERT_TRUE(term.start(shell(c.script))) << term.startError();
    EXPECT_EQ(term.waitExit(kWait_ms), c.expected) << c.script;
    EXPECT_EQ(term.waitExit(0), c.expected) << "a second call must give the same status";
    EXPECT_FALSE(term.running());
    if (c.expected == 3) {
      // The newline after the 300th line scrolls the screen once more, so line299 sits on row 24
      // and the cursor on the empty row 25. Output still unread when the program exits would show
      // up here as a missing last line.
      EXPECT_EQ(term.row(24), "line299") << term.screenDump();
      EXPECT_EQ(term.cursorRow(), 25);
      // Each of the two lines is 7 bytes long, because the terminal's output processing turns "\n"
      // into "\r\n".
      EXPECT_EQ(term.rawOutput().substr(0, 14), "line0\r\nline1\r\n");
    } else if (c.script.starts_with("echo")) {
      EXPECT_EQ(term.row(1), "last words");
    }
  }
}

TEST(PtyTerminal, TimesOutOnARunningProgramAndKillsItWhenDestroyed) {
  auto started = std::chrono::steady_clock::now();
  pid_t pid = -1;
  {
    PtyTerminal term;
    ASSERT_TRUE(term.start(shell("sleep 60; echo unreachable"))) << term.startError();
    pid = term.pid();
    // -1 means the time ran out; it must not end the program, as the next check shows.
    EXPECT_EQ(term.waitExit(200), -1);
    EXPECT_TRUE(term.running());
  }
  // Well below the script's 60 seconds, so a destructor that waited for the sleep to finish would
  // fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  // Signal 0 only probes for the process. A killed child that nobody waited for would still be
  // found, so -1 shows that it was reaped as well.
  EXPECT_EQ(kill(pid, 0), -1) << "the child must be killed and reaped";
}

TEST(PtyTerminal, ProgramReadsWhatIsTyped) {
  PtyTerminal term;
  ASSERT_TRUE(term.start(shell("printf 'name? '; read x; echo got:$x"))) << term.startError();
  // Typing before the prompt appears could put the echo in front of it and spoil the check of row
  // 1.
  ASSERT_TRUE(term.waitForText("name? ", kWait_ms)) << term.screenDump();
  term.send("hello");
  term.pressKey(Key::Enter);
  ASSERT_TRUE(term.waitForText("got:hello", kWait_ms)) << term.screenDump();
  EXPECT_EQ(term.row(1), "name? hello");  // the line discipline echoes, as for a user
  EXPECT_EQ(term.waitExit(kWait_ms), 0);
}

// The program echoes everything back, so it stops reading while its output waits for us: the
// harness must keep reading while it writes, or both sides wait for each other.
TEST(PtyTerminal, SendsLargeInputToAProgramThatWritesBack) {
  PtyTerminal term;
  // Raw mode lets input through without a newline, which line mode would wait for. Echo is off so
  // that each x comes back once, from head, and not a second time from the terminal.
  ASSERT_TRUE(term.start(shell("stty raw -echo; echo ready; head -c 100000"))) << term.startError();
  ASSERT_TRUE(term.waitForText("ready", kWait_ms)) << term.screenDump();
  term.send(std::string(100000, 'x'));
  ASSERT_EQ(term.waitExit(kWait_ms), 0) << term.screenDump();
  EXPECT_EQ(std::count(term.rawOutput().begin(), term.rawOutput().end(), 'x'), 100000);
}

// The program reads raw bytes and prints them in hex, so the test sees exactly what arrived.
TEST(PtyTerminal, KeysAndMouseArriveAsXtermBytes) {
  PtyTerminal term;
  // dd reads exactly the expected bytes: 3 for the arrow key, 10 for the mouse report ESC [ < 0 ;
  // 1 2 ; 5 M and 1 for Ctrl-C. A wrong count would leave it waiting or cut the input short.
  ASSERT_TRUE(
      term.start(shell("old=$(stty -g); stty raw -echo; printf '\\033[?1hready'"
                       "; h=$(dd bs=1 count=14 2>/dev/null | od -An -tx1 | tr -d ' \\n')"
                       "; stty \"$old\"; printf '\\033[?1l\\r\\nhex:%s\\r\\n' \"$h\"")))
      << term.startError();
  ASSERT_TRUE(term.waitForText("ready", kWait_ms)) << term.screenDump();
  term.pressKey(Key::Up);  // application cursor mode is on: ESC O A
  term.sendMouseSgr(kMouseLeft, 12, 5, true);
  // In raw mode this arrives as the byte 03 instead of interrupting the script.
  term.pressChar('c', kCtrl);
  ASSERT_TRUE(term.waitForText("hex:", kWait_ms)) << term.screenDump();
  EXPECT_EQ(term.row(2), "hex:1b4f411b5b3c303b31323b354d03");
  EXPECT_EQ(term.waitExit(kWait_ms), 0);
  EXPECT_TRUE(term.restoreReport().ok()) << term.restoreReport().problems();
}

TEST(PtyTerminal, AnswersTheCursorPositionQuery) {
  PtyTerminal term;
  // The reply carries no newline, so the script turns off line mode to be able to read it, and tr
  // makes its escape character visible as E.
  ASSERT_TRUE(term.start(
      shell("old=$(stty -g); stty -echo -icanon min 1; printf '\\033[4;7H\\033[6n'"
            "; r=$(dd bs=1 count=6 2>/dev/null | tr '\\033' E); stty \"$old\"; printf '\\r\\nreply:%s\\n' \"$r\"")))
      << term.startError();
  ASSERT_TRUE(term.waitForText("reply:", kWait_ms)) << term.screenDump();
  // The six bytes read are ESC [ 4 ; 7 R. The query was made on row 4, so the line break before
  // "reply:" puts the text on row 5.
  EXPECT_EQ(term.row(5), "reply:E[4;7R");
  EXPECT_EQ(term.waitExit(kWait_ms), 0);
  EXPECT_TRUE(term.restoreReport().termiosRestored) << term.restoreReport().termiosChange;
}

TEST(PtyTerminal, ResizeReachesTheProgram) {
  PtyTerminal term;
  // The shell runs a trap only after its current command ends, so the short sleep bounds the
  // delay.
  ASSERT_TRUE(term.start(shell("trap 'stty size; exit 0' WINCH; stty size; while :; do sleep 0.05; done")))
      << term.startError();
  // The trap is set before the first size is printed, so seeing that size means the resize can't
  // come too early.
  ASSERT_TRUE(term.waitForText("25 80", kWait_ms)) << term.screenDump();
  term.resize(100, 30);
  EXPECT_EQ(term.columns(), 100);
  EXPECT_EQ(term.rows(), 30);
  // stty prints rows before columns, the reverse of resize's arguments.
  ASSERT_TRUE(term.waitForText("30 100", kWait_ms)) << term.screenDump();
  EXPECT_EQ(term.waitExit(kWait_ms), 0);
}

TEST(PtyTerminal, GivesTheProgramATerminalEnvironment) {
  const std::string directory = std::filesystem::temp_directory_path().string();
  const std::string script =
      "echo \"[$TERM][${COLORTERM-unset}][$PTY_EXTRA][${HOME-unset}][$LINES]\"; pwd"
      "; [ -t 0 ] && [ -t 1 ] && [ -t 2 ] && : </dev/tty && echo controlling-tty";
  for (bool truecolor : {true, false}) {
    PtyOptions options = shell(script);
    options.workingDirectory = directory;
    // A name with a value is set for the program; a bare name removes the variable, hence the
    // "unset" expected for HOME.
    options.environment = {"PTY_EXTRA=yes", "HOME"};
    options.truecolor = truecolor;
    PtyTerminal term;
    ASSERT_TRUE(term.start(options)) << term.startError();
    ASSERT_EQ(term.waitExit(kWait_ms), 0) << term.screenDump();
    EXPECT_EQ(term.row(1),
              truecolor ? "[xterm-256color][truecolor][yes][unset][]" : "[xterm-256color][unset][yes][unset][]");
    // The temporary directory may be reached through a symbolic link, so its resolved path is
    // compared.
    EXPECT_EQ(term.row(2), std::filesystem::canonical(directory).string());
    // Opening /dev/tty succeeds only with a controlling terminal, so this line proves more than
    // the three -t checks before it.
    EXPECT_EQ(term.row(3), "controlling-tty");
  }
}

TEST(PtyTerminal, StartFailsWithAReason) {
  struct FailCase {
    PtyOptions options;
    std::string reason;
  };
  const FailCase cases[] = {
      {{.program = "/nonexistent/program"}, "exec"},
      {{.program = "no-such-program-in-path"}, "not found"},
      {{.program = "/bin/sh", .workingDirectory = "/nonexistent/directory"}, "changing directory"},
      {{.program = "/bin/sh", .columns = 0}, "size"},
  };
  for (const FailCase& c : cases) {
    PtyTerminal term;
    EXPECT_FALSE(term.start(c.options)) << c.options.program;
    // Only a fragment of the message is compared, enough to tell which step failed.
    EXPECT_NE(term.startError().find(c.reason), std::string::npos) << term.startError();
    EXPECT_EQ(term.waitExit(0), -1);
  }
}

// CI runs the tests with standard input closed and no controlling terminal. Standard output is
// closed too here, so that the pty's own fds would land on 0 and 1 if nothing kept them away.
TEST(PtyTerminal, WorksWithoutStandardInputOrControllingTerminal) {
  // The closed descriptors and the new session must not affect the other tests, so a child process
  // takes them on and reports through its exit code.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A new session has no controlling terminal.
    setsid();
    close(0);
    close(1);
    int result = 0;
    {
      PtyTerminal term;
      // _exit leaves at once, so the forked copy never goes on to run the remaining tests or print
      // a second test report.
      if (!term.start(shell("read x; echo got:$x"))) _exit(10);
      term.send("abc\r");
      if (!term.waitForText("got:abc", kWait_ms)) result = 11;
      if (term.waitExit(kWait_ms) != 0) result = 12;
    }
    if (open("/dev/tty", O_RDONLY) >= 0) result = 13;  // the harness must not take a terminal itself
    _exit(result);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child that crashed has no exit code to read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 start, 11 text, 12 exit, 13 took a controlling terminal";
}

}  // namespace
}  // namespace ptytest
