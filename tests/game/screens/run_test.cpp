// Whole runs of the game: games one after the other with nobody at the keyboard, the ways out and
// what each leaves behind, and the check of the program file.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/screens/integrity_check.h"
#include "screens_test_support.h"

namespace game {
namespace {

using namespace game::testing;
using console::headless::cellOf;
using console::headless::rowText;
using console::headless::shows;

// The ASSERT inside leaves only this helper and not the calling test, so a caller's later checks
// still run after a failure here.
void expectGivenBack(const Result& r) {
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.last.mode, console::mode80x25);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(r.last, row), std::string(80, ' ')) << "row " << row;
  EXPECT_EQ(cellOf(r.last, 1, 1).attribute, console::startAttribute(con));
  // Setting up the playing screen puts 6 into register 6, so finding 20 shows that the mode was
  // really set again and the screen not merely cleared.
  EXPECT_EQ(r.last.paletteRegisters[6], 20) << "the mode set brought the adapter's own palette back";
  EXPECT_FALSE(r.last.mousePointerVisible);
  // This has to stop the helper when nothing was recorded, because back() on an empty list is
  // undefined.
  ASSERT_FALSE(r.speaker.empty()) << "the speaker was silenced on the way out";
  EXPECT_EQ(r.speaker.back().frequency_hz, 0u);
}

std::int32_t scoreSum(const Snapshot& s) {
  // Gold's score right-aligned in 6 at column 14 of row 2, Rubin's plainly after the divider.
  const std::string row = textAt(s, 14, 2, 13);
  // stoi skips leading blanks and stops at the first character that is no digit, so "    50", the
  // divider and "30    " give 80. It throws when a part holds no digit, so the snapshot must show
  // both scores.
  return std::stoi(row.substr(0, 6)) + std::stoi(row.substr(7));
}

// A timed capture after the first question, since waiting for a text costs a screen scan at
// every console call.
TEST(WholeRun, ComputerAgainstComputerWithNobodyAtTheKeyboardPlaysOnAndOn) {
  // Six minutes of virtual time in microseconds, 360,000,000. The second capture is taken one
  // second before that, while the run is still going.
  constexpr std::uint64_t limit_us = 6ull * 60 * 1000000;
  Options nobody;
  // Otherwise the end of the script would count as the end of keyboard input and close the run,
  // and no further game would be played.
  nobody.endInputWhenScriptDone = false;
  nobody.virtualTimeLimit_us = limit_us;
  const Result r = runKlaxe(toFirstMove("", "", 'n')
                                .waitFor("Noch ein Spiel (J/N)? ")
                                .capture("first question")
                                .at(limit_us - 1000000)
                                .capture("later"),
                            nobody);
  // Here the time limit is the expected end; a run that finishes by itself has failed the test.
  EXPECT_TRUE(r.timedOut) << "the run ended by itself with exit code " << r.exitCode;
  EXPECT_TRUE(r.stuckWaitingFor.empty()) << r.stuckWaitingFor;
  const Snapshot* question = captureNamed(r, "first question");
  const Snapshot* later = captureNamed(r, "later");
  // Both captures are dereferenced below, and captureNamed gives null for a name that was never
  // captured.
  ASSERT_TRUE(question && later);
  EXPECT_EQ(textAt(*question, 10, 20, 22), "Noch ein Spiel (J/N)? ");
  EXPECT_EQ(cellOf(*question, 10, 20).attribute, 0x3F);
  // Scores only grow when a game is won: the question said yes and more games followed.
  EXPECT_GT(scoreSum(*later), scoreSum(*question));
  EXPECT_FALSE(std::filesystem::exists(runBestListPath())) << "no best list while the games go on";
}

TEST(WholeRun, EscapeAtTheQuestionForAnotherGameWritesNoBestList) {
  // Empty names leave both sides to the computer, so the first game plays through to the question
  // without further keys.
  const Result r = runKlaxe(toFirstMove("", "", 'n').waitFor("Noch ein Spiel (J/N)? ").key(console::keyEscape));
  EXPECT_TRUE(r.stuckWaitingFor.empty()) << r.stuckWaitingFor;
  expectGivenBack(r);
  EXPECT_FALSE(std::filesystem::exists(runBestListPath()));
}

TEST(WholeRun, NoToAnotherGameLeadsToTheBestListAndAGivenBackConsole) {
  const Result r = runKlaxe(toFirstMove("", "", 'n')
                                .waitFor("Noch ein Spiel (J/N)? ")
                                .key('n')
                                .waitFor("BESTENLISTE")
                                .capture("best list")
                                .key('\r'));
  EXPECT_TRUE(r.stuckWaitingFor.empty()) << r.stuckWaitingFor;
  ASSERT_NE(captureNamed(r, "best list"), nullptr);
  expectGivenBack(r);
  // file_size throws for a missing file, so its existence is asserted first.
  ASSERT_TRUE(std::filesystem::exists(runBestListPath()));
  // 20 entries of 21 bytes each: a length byte, 16 for the name and 4 for the score.
  EXPECT_EQ(std::filesystem::file_size(runBestListPath()), 420u);
}

TEST(WholeRun, EndOfKeyboardInputEndsTheRunLikeEscape) {
  // With an empty script the input is over before any key arrives, so not even the title screen
  // gets one.
  const Result r = runKlaxe(Script{});
  expectGivenBack(r);
  EXPECT_FALSE(std::filesystem::exists(runBestListPath()));
}

TEST(WholeRun, EscapeDuringMoveInputEndsAtOnce) {
  // With names given the run stops to ask for a move, and Escape comes when a letter has already
  // been typed.
  const Result r = runKlaxe(toFirstMove("Anna", "Bert", 'n').waitFor(" Ihr Zug:").keys("A").key(console::keyEscape));
  EXPECT_TRUE(r.stuckWaitingFor.empty()) << r.stuckWaitingFor;
  expectGivenBack(r);
  EXPECT_FALSE(std::filesystem::exists(runBestListPath()));
}

// ---- the program file's check --------------------------------------------------------------------

std::string scratchFile(const std::string& name) { return testFolder() + "/" + name; }

std::string copyOfThisProgram(const std::string& name) {
  const std::string path = scratchFile(name);
  // On Linux this path leads to the running executable, which gives the tests a real program file
  // to damage. Each case takes a copy of its own, so one change never adds to another.
  std::filesystem::copy_file("/proc/self/exe", path, std::filesystem::copy_options::overwrite_existing);
  return path;
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the caller goes on to check it.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The end in the file of the loadable segment that ends last: a cut before it damages what the
// loader maps. How far it lies from the file's end depends on the build (debug sections follow it).
std::uint64_t endOfLastLoadableSegment(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // Zeroed, so that a file that cannot be opened leaves e_phnum at 0; the loop is then skipped and
  // the result is 0, which the caller asserts against.
  Elf64_Ehdr header{};
  file.read(reinterpret_cast<char*>(&header), sizeof header);
  std::uint64_t end = 0;
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    // Program headers lie one after the other from e_phoff. At 56 bytes each and a table starting
    // at 64, the third one is read from 64 + 2 * 56 = 176.
    file.seekg(static_cast<std::streamoff>(header.e_phoff + i * sizeof segment));
    file.read(reinterpret_cast<char*>(&segment), sizeof segment);
    // A segment without bytes in the file, such as one holding only zeroed data, has no end there
    // and is passed over.
    if (file && segment.p_type == PT_LOAD && segment.p_filesz > 0)
      end = std::max<std::uint64_t>(end, segment.p_offset + segment.p_filesz);
  }
  return end;
}

TEST(ProgramFileCheck, DamagedFilesFailAndChangedButWholeProgramsPass) {
  EXPECT_TRUE(programFileIsWhole("/proc/self/exe"));

  const std::string appended = copyOfThisProgram("appended");
  std::ofstream(appended, std::ios::binary | std::ios::app) << std::string(1000, 'x');
  EXPECT_TRUE(programFileIsWhole(appended)) << "a packaged program may carry data behind its end";

  const std::string cut = copyOfThisProgram("cut");
  const std::uint64_t segmentEnd = endOfLastLoadableSegment(cut);
  // At 0, segmentEnd - 1 would wrap to a huge size. The next check makes sure that resize_file
  // shortens the copy instead of lengthening it.
  ASSERT_GT(segmentEnd, 0u);
  ASSERT_LE(segmentEnd, std::filesystem::file_size(cut));
  std::filesystem::resize_file(cut, segmentEnd - 1);
  EXPECT_FALSE(programFileIsWhole(cut)) << "one byte short of the last loadable segment";
  const std::string cutBehind = copyOfThisProgram("cut-behind");
  // Exactly segmentEnd bytes remain, one more than in the failing case above, so the two together
  // pin the boundary.
  std::filesystem::resize_file(cutBehind, segmentEnd);
  EXPECT_TRUE(programFileIsWhole(cutBehind)) << "what follows the loadable segments is not needed to run";

  const std::string empty = scratchFile("empty");
  writeFile(empty, "");
  EXPECT_FALSE(programFileIsWhole(empty));

  const std::string text = scratchFile("text");
  // 200 bytes are more than the 64 of an ELF header, so this file must fail for its content and
  // not just for being short.
  writeFile(text, std::string(200, 'a'));
  EXPECT_FALSE(programFileIsWhole(text));

  EXPECT_FALSE(programFileIsWhole(scratchFile("missing")));
}

TEST(ProgramFileCheck, StrippedProgramPasses) {
  const std::string stripped = copyOfThisProgram("stripped");
  // A nonzero result means that strip is absent or failed, and the test is then skipped. The
  // quotes keep a path with blanks in one piece.
  if (std::system(("strip --strip-all '" + stripped + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no strip tool here";
  EXPECT_TRUE(programFileIsWhole(stripped));
}

}  // namespace
}  // namespace game
