// The chooser driven by keys: the page grid on the screen, the highlight bar's moves and scrolling,
// walking through directories, and what each pattern and choice gives back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chooser_tree.h"
#include "console/console.h"
#include "console/console_state.h"
#include "console/testing/headless.h"
#include "converter/chooser/directory_listing.h"
#include "converter/chooser/file_chooser.h"

namespace converter {
namespace {

using namespace console::literals;
namespace headless = console::headless;

console::Console con;  // the console of these tests, headless
using testing::BarPosition;
using testing::chooserTree;
using testing::fieldText;
using testing::highlightBar;

// Extended keys are written as 0x100 plus their scan code, which keeps them apart from plain key
// codes of at most 0xFF. addKeys takes the two kinds apart again.
constexpr int up = 0x100 + console::scanUp, down = 0x100 + console::scanDown, left = 0x100 + console::scanLeft,
              right = 0x100 + console::scanRight, pageUp = 0x100 + console::scanPageUp,
              pageDown = 0x100 + console::scanPageDown, home = 0x100 + console::scanHome, f1 = 0x100 + console::scanF1,
              enter = console::keyEnter, escape = console::keyEscape;

std::vector<int> times(int n, int key) { return std::vector<int>(static_cast<std::size_t>(n), key); }
// Lets the tables below join key runs, as in times(3, right) + times(10, down). The left operand
// is a copy, so neither argument changes.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Appends to the script it is given and returns that same script, so calls can be chained with
// after() and capture().
headless::Script& addKeys(headless::Script& script, const std::vector<int>& codes) {
  for (int code : codes) {
    if (code > 0xFF)
      script.extended(static_cast<std::uint8_t>(code - 0x100));
    else
      script.key(static_cast<std::uint8_t>(code));
  }
  return script;
}

// ---- the chooser in a child process, so the screen can be looked at while it waits ----------

std::string childPattern;
// chooserProgram has a fixed signature, so its pattern and result path reach it through these two
// globals, which runChooser sets before starting the child. The answer comes back in a file
// because a child's memory is not visible to its parent.
std::string childResultFile;

// Runs in the child. It sets up a cleared window over the full 80 by 25 screen before the chooser
// draws, then writes the chosen path to the result file. Escape leaves that file empty.
int chooserProgram(console::Console&, int, char**) {
  WindowStack windows(con);
  // The result transport of runProgram trips UBSan on an empty speaker timeline (memcpy to a null
  // vector); one silent speaker change keeps it non-empty until that is mended in the console.
  console::noSound(con);
  console::window(con, 1, 1, 80, 25);
  console::textAttr(con, 0x07);
  console::clrScr(con);
  std::ofstream(childResultFile, std::ios::binary) << chooseFile(windows, childPattern);
  return 0;
}

// An empty chosen means that nothing was picked, or that no result could be read. The pointer from
// capture leads into run.captures and is valid only as long as this object; it is null if the
// script never took a capture of that name, so tests assert on it first.
struct ChooserRun {
  std::string chosen;
  headless::Result run;
  const headless::Snapshot* capture(std::string_view name) const {
    for (const headless::Snapshot& s : run.captures)
      if (s.name == name) return &s;
    return nullptr;
  }
};

// The globals have to be set before runProgram, and the result file read after it and before its
// folder is removed. If the folder cannot be made, the empty run has no captures, and the caller's
// check for a null snapshot fails the test.
ChooserRun runChooser(const std::string& pattern, const headless::Script& script) {
  testing::CurrentDirectory inTree(chooserTree().root);
  childPattern = pattern;
  std::string folder = (std::filesystem::temp_directory_path() / "chooser_result_XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return {};
  childResultFile = folder + "/chosen";
  ChooserRun r;
  r.run = headless::runProgram(con, chooserProgram, {}, script);
  std::ifstream in(childResultFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  r.chosen = text.str();
  std::filesystem::remove_all(folder);
  return r;
}

// What the list of a fixture directory shows, entry by entry.
std::vector<std::string> numberedTexts(int files) {
  // The parent entry comes first, so the list is one longer than the number of files:
  // numberedTexts(40) has 41 entries.
  std::vector<std::string> texts = {"../"};
  for (int i = 0; i < files; ++i) texts.push_back(formatEntryName(testing::ChooserTree::manyName(i)));
  return texts;
}
// The screen holds code page bytes, hence the _cp literal for the umlaut. The directory also has a
// file "readme", which *.PLT does not list.
const std::vector<std::string> subTexts = {"../", "inner   .plt", std::string("ärger   .plt"_cp)};

// ---- the page grid --------------------------------------------------------------------------

TEST(ChooserScreen, ShowsTheListInFourColumnsUnderTheTitle) {
  headless::Script script;
  script.after(1).capture("page").key(escape);
  ChooserRun r = runChooser("*.PLT", script);
  const headless::Snapshot* page = r.capture("page");
  ASSERT_NE(page, nullptr);

  const std::vector<std::string> texts = {"../",
                                          "Beta/",
                                          "deep/",
                                          "link_to_sub/",
                                          "locked/",
                                          "many/",
                                          "sub/",
                                          "thirtythree/",
                                          "thirtytwo/",
                                          ".hidden.plt",
                                          "PLAN    .PLT",
                                          "Plan    .Plt",
                                          "a_very_long_\xAF",
                                          "alpha   .plt",
                                          "plan    .plt"};
  // A page is 4 columns by 8 rows, filled row by row. Entry 10, "PLAN    .PLT", stands in column 2
  // (10 % 4) and row 3 (10 / 4 + 1). Fields beyond the 15 entries have to be empty.
  for (int i = 0; i < 32; ++i) {
    std::string expected = i < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(i)] : "";
    EXPECT_EQ(fieldText(*page, i % 4, i / 4 + 1), expected) << "entry " << i;
  }
  EXPECT_EQ(highlightBar(*page), (BarPosition{0, 1, 14}));
  std::string title = headless::rowText(*page, 9);
  EXPECT_NE(title.find("  " + chooserTree().root + "/*.PLT  "), std::string::npos) << title;
  EXPECT_EQ(static_cast<std::uint8_t>(title[7]), 0xDA);   // ┌ in column 8
  EXPECT_EQ(static_cast<std::uint8_t>(title[72]), 0xBF);  // ┐ in column 73
  EXPECT_EQ(headless::cellOf(*page, 12, 11).attribute, 0x70);
  EXPECT_EQ(page->cursor.startLine & 0x20, 0x20) << "the cursor is hidden while the list is shown";
  EXPECT_EQ(r.chosen, "");
}

TEST(ChooserScreen, ALongDirectoryIsCutFromTheLeftAndTheWholePathIsChosen) {
  headless::Script script;
  script.after(1).capture("page");
  // Entry 0 is the parent directory, so one step to the right reaches x.plt.
  addKeys(script, {right, enter});
  ChooserRun r = runChooser(chooserTree().deepDirectory + "/*.PLT", script);
  const headless::Snapshot* page = r.capture("page");
  ASSERT_NE(page, nullptr);
  std::string whole = chooserTree().deepDirectory + "/*.PLT";
  std::string title = headless::rowText(*page, 9);
  // The corners in columns 8 and 73 leave 64 columns between them: two blanks, three dots, the
  // last 57 characters of the path, two blanks. The fixture's path must have at least 57
  // characters, or the subtraction would wrap around and substr would throw.
  EXPECT_NE(title.find("  ..." + whole.substr(whole.size() - 57) + "  "), std::string::npos) << title;
  EXPECT_EQ(static_cast<std::uint8_t>(title[7]), 0xDA);
  EXPECT_EQ(static_cast<std::uint8_t>(title[72]), 0xBF);
  EXPECT_EQ(r.chosen, chooserTree().deepDirectory + "/x.plt");
}

// ---- moving the highlight -------------------------------------------------------------------

struct MoveCase {
  // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* directory;
  std::vector<int> keys;
  // topRow counts list rows from 0 and is the one shown first on the page; column counts from 0,
  // but row counts from 1 within the page.
  int topRow, column, row;  // where the page and the bar stand afterwards
};

// GoogleTest finds this through the argument's type and prints the case by its name instead of as
// raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class ChooserMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ChooserMoves, PageAndBarEndWhereExpected) {
  const MoveCase& c = GetParam();
  std::string directory = c.directory;
  // Rebuilds the full list that the directory must show, in order: 41, 33, 32 or 3 entries. The
  // page and the bar are then checked against it by index.
  std::vector<std::string> texts = directory == "many"          ? numberedTexts(40)
                                   : directory == "thirtythree" ? numberedTexts(32)
                                   : directory == "thirtytwo"   ? numberedTexts(31)
                                                                : subTexts;
  headless::Script script;
  // The capture is taken after the last move and before Escape, which ends the chooser with
  // nothing chosen.
  addKeys(script, c.keys).after(1).capture("moved").key(escape);
  ChooserRun r = runChooser(directory + "/*.PLT", script);
  const headless::Snapshot* moved = r.capture("moved");
  ASSERT_NE(moved, nullptr);

  EXPECT_EQ(fieldText(*moved, 0, 1), texts[static_cast<std::size_t>(c.topRow) * 4]) << "first entry of the page";
  EXPECT_EQ(highlightBar(*moved), (BarPosition{c.column, c.row, 14}));
  // Turns the bar's place on the page into a list index. With topRow 3, row 8 and column 0 this is
  // (3 + 8 - 1) * 4 + 0 = 40, the last of 41 entries. The assertion after it guards the access and
  // shows that the bar never rests on an empty field.
  std::size_t index = static_cast<std::size_t>((c.topRow + c.row - 1) * 4 + c.column);
  ASSERT_LT(index, texts.size());
  EXPECT_EQ(fieldText(*moved, c.column, c.row), texts[index]);
  EXPECT_EQ(r.chosen, "");
}

// The 41 entries of "many" fill 11 rows, so the top row goes no higher than 3, and the last row
// holds only entry 40 in column 0. From column 3, ten times down takes seven steps to row 8 and
// three scrolls; the field under the bar would then be empty, so the bar moves to column 0. Page
// down moves the page and keeps the bar's row. "thirtythree" has nine rows and can scroll once;
// "thirtytwo" fills exactly one page.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChooserMoves,
    ::testing::Values(
        MoveCase{"StartsTopLeft", "many", {}, 0, 0, 1},
        MoveCase{"RightMovesAlongTheRow", "many", {right, right}, 0, 2, 1},
        MoveCase{"RightStopsAtTheLastColumn", "many", times(5, right), 0, 3, 1},
        MoveCase{"LeftStopsAtTheFirstColumn", "many", {right, left, left}, 0, 0, 1},
        MoveCase{"DownMovesWithinThePage", "many", times(3, down), 0, 0, 4},
        MoveCase{"UpAtTheTopDoesNothing", "many", {up}, 0, 0, 1},
        MoveCase{"DownOnTheLastRowScrollsOneRow", "many", times(8, down), 1, 0, 8},
        MoveCase{"UpOnTheFirstRowScrollsBack", "many", times(8, down) + times(8, up), 0, 0, 1},
        MoveCase{"ScrollingOntoAShortLastRowMovesLeft", "many", times(3, right) + times(10, down), 3, 0, 8},
        MoveCase{"DownStopsAtTheLargestTopRow", "many", times(20, down), 3, 0, 8},
        MoveCase{"RightStopsBeforeAnEmptyField", "many", times(20, down) + times(1, right), 3, 0, 8},
        MoveCase{"PageDownStopsAtTheLargestTopRow", "many", {pageDown}, 3, 0, 1},
        MoveCase{"PageDownOntoAShortLastRowMovesLeft", "many", times(3, right) + times(7, down) + times(1, pageDown), 3,
                 0, 8},
        MoveCase{"PageUpStopsAtTheTop", "many", {pageDown, pageUp}, 0, 0, 1},
        MoveCase{"OtherKeysMoveNothing", "many", {'a', ' ', console::keyTab, f1, home}, 0, 0, 1},
        MoveCase{"ThirtyThreeEntriesScrollOnceToColumnZero", "thirtythree", times(3, right) + times(8, down), 1, 0, 8},
        MoveCase{"ThirtyTwoEntriesNeverScroll", "thirtytwo", times(9, down) + times(1, pageDown) + times(3, right), 0,
                 3, 8},
        MoveCase{"DownFindsNoEntryBelow", "sub", {right, down}, 0, 1, 1},
        MoveCase{"RightStopsAtTheLastEntry", "sub", times(4, right), 0, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- walking and choosing -------------------------------------------------------------------

TEST(ChooserWalk, EntersADirectoryGoesBackUpAndChoosesAFileByItsWholeName) {
  headless::Script script;
  // One down and two right lead to entry 1 * 4 + 2 = 6, "sub/". There the bar starts on "../", so
  // a single Enter goes back up.
  addKeys(script, {down, right, right, enter}).after(1).capture("sub");
  addKeys(script, {enter}).after(1).capture("back");
  // Back in the root the bar starts at the top left again, not on "sub/". Three down is entry 12,
  // whose text is cut on the screen while the answer must carry the whole name.
  addKeys(script, {down, down, down, enter});
  ChooserRun r = runChooser("*.PLT", script);

  const headless::Snapshot* sub = r.capture("sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_NE(headless::rowText(*sub, 9).find("  " + chooserTree().root + "/sub/*.PLT  "), std::string::npos);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fieldText(*sub, i, 1), subTexts[static_cast<std::size_t>(i)]);
  EXPECT_EQ(fieldText(*sub, 3, 1), "");
  EXPECT_EQ(highlightBar(*sub), (BarPosition{0, 1, 14}));

  const headless::Snapshot* back = r.capture("back");
  ASSERT_NE(back, nullptr);
  EXPECT_NE(headless::rowText(*back, 9).find("  " + chooserTree().root + "/*.PLT  "), std::string::npos);
  EXPECT_EQ(fieldText(*back, 2, 2), "sub/");
  EXPECT_EQ(highlightBar(*back), (BarPosition{0, 1, 14}));

  EXPECT_EQ(r.chosen, chooserTree().root + "/a_very_long_file_name.plt");
  EXPECT_EQ(r.run.exitCode, 0);
}

struct PatternCase {
  const char* name;
  std::string pattern;
  bool fromRoot;  // the pattern is put after the fixture tree's absolute path
  std::vector<int> keys;
  std::string chosen;  // relative to the fixture tree; empty: nothing chosen
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class ChooserPatterns : public ::testing::TestWithParam<PatternCase> {};

// In this process: only the answer matters here.
TEST_P(ChooserPatterns, GiveTheChosenFileAsAnAbsolutePath) {
  WindowStack windows(con);
  const PatternCase& c = GetParam();
  testing::CurrentDirectory inTree(chooserTree().root);
  headless::Script script;
  // The script has to be installed before chooseFile asks for its first key.
  headless::install(con, addKeys(script, c.keys));
  std::string chosen = chooseFile(windows, c.fromRoot ? chooserTree().root + c.pattern : c.pattern);
  // The answer is absolute even for a relative pattern. An empty expectation stays empty and does
  // not become the tree's root.
  EXPECT_EQ(chosen, c.chosen.empty() ? "" : chooserTree().root + "/" + c.chosen);
}

// Keys are counted from entry 0, "../". In "many", two right and two down is entry 2 * 4 + 2 = 10,
// which is f09.plt after the parent and f00 to f08. Enter on "../" in sub leads to the root, where
// two down and one right is entry 9, .hidden.plt. The link case expects a path through sub, so the
// answer names the link's target and not the link.
INSTANTIATE_TEST_SUITE_P(
    Answers, ChooserPatterns,
    ::testing::Values(
        PatternCase{"AbsoluteDirectoryWithQuestionMark",
                    "/many/f0?.plt",
                    true,
                    {right, right, down, down, enter},
                    "many/f09.plt"},
        PatternCase{"TrailingSlashListsEveryFile", "sub/", false, {right, right, right, enter}, "sub/ärger.plt"},
        PatternCase{"FileWithoutExtension", "sub/*.*", false, {right, right, enter}, "sub/readme"},
        PatternCase{"ParentInThePattern", "sub/../*.PLT", false, {down, down, down, right, enter}, "alpha.plt"},
        PatternCase{"LinkToADirectory", "link_to_sub/*.PLT", false, {right, enter}, "sub/inner.plt"},
        PatternCase{"EnterOnTheParentEntry", "sub/*.PLT", false, {enter, down, down, right, enter}, ".hidden.plt"},
        PatternCase{"Escape", "*.PLT", false, {down, escape}, ""},
        PatternCase{"NoSuchDirectory", "nowhere/*.PLT", false, {enter}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChooserUnreadable, ADirectoryThatCannotBeReadChoosesNothing) {
  WindowStack windows(con);
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: permissions do not keep a directory from being read";
  // The first case names the directory in the pattern; the second reaches it as entry 4, one row
  // down from the start, and enters it from the list.
  for (const PatternCase& c : {PatternCase{"InThePattern", "locked/*.PLT", false, {enter}, ""},
                               PatternCase{"WalkedInto", "*.PLT", false, {down, enter, enter}, ""}}) {
    testing::CurrentDirectory inTree(chooserTree().root);
    headless::Script script;
    headless::install(con, addKeys(script, c.keys));
    EXPECT_EQ(chooseFile(windows, c.pattern), "") << c.name;
    // A failed walk must not leave the process in another working directory, since relative names
    // are resolved against it.
    EXPECT_EQ(std::filesystem::current_path().string(), chooserTree().root) << c.name;
  }
}

}  // namespace
}  // namespace converter
