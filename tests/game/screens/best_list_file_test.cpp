// The best-list file on disk (missing, short, longer, read-only, a read-only folder, a failed save)
// and the list as the players see it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "console/console.h"
#include "console/testing/headless.h"
#include "game/screens/best_list.h"
#include "game/storage/best_list_file.h"
#include "game/storage/best_list_table.h"
#include "tests/game/play/play_fixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using namespace console::literals;

std::optional<std::string> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void putFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Writes the given entries over the top of the default list; the rest keeps its defaults. Nothing
// is sorted here, so callers give the highest score first.
BestList listOf(std::initializer_list<std::pair<const char*, std::int32_t>> top) {
  BestList list = defaultBestList();
  std::size_t k = 0;
  for (const auto& [name, score] : top) setEntry(list[k++], name, score);
  return list;
}

// Keeps an environment variable for the test and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied because setenv may overwrite the memory getenv points to. If old_
    // stays empty, the destructor removes the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class BestListFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in the string itself, so each test gets a folder of its own and
    // root can be taken from pattern only after the call.
    std::string pattern = fs::temp_directory_path() / "klaxe-best-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    programDirectory = root / "bin";
    fs::create_directories(programDirectory);
    path = programDirectory / "klaxe.HSC";
    console::headless::install(con, console::headless::Script{});
    testing::freshRun();
    testGame().bestListPath = path;
    testing::usePlayingColours(gameState);
    console::setMode(con, console::mode40x25);
    console::textBackground(con, gameState.colorBackground);
  }
  void TearDown() override {
    testGame().bestListPath.clear();
    // Deleting a file needs write permission on its folder, which the test of the read-only folder
    // took away; it has to come back before remove_all.
    fs::permissions(programDirectory, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root);
  }
  // The list waits for a key: one is typed for each update.
  void update(const char* name1, const char* name2, std::int32_t score1, std::int32_t score2) {
    console::headless::install(con, console::headless::Script{}.key(' '));
    updateBestList(testGame(), name1, name2, score1, score2);
  }
  // Looks only for the part of the heading without the Ü, whose bytes are the same in the
  // console's code page and in this source.
  bool listShown() { return console::headless::shows(console::headless::snapshot(con), "BESTENLISTE"); }

  fs::path root, programDirectory, path;
};

// Must stand before fileCases, which is built from it when the program starts. Zora's 500 lies
// above both new scores, and Anna's 90 between them (120 and 80).
const std::string storedList = encodeBestList(listOf({{"Zora", 500}, {"Anna", 90}}));

struct FileCase {
  const char* name;
  std::optional<std::string> content;  // none: no file
  bool readOnly;
  std::int32_t bestScore;
  std::vector<std::string> topAfterUpdate;  // names of entries 1..3 after Anna 120 and Bert 80
  bool saved;
};

// A list takes 420 bytes; 419 count as no list, so the best score is 0 and the two players lead
// the default entries. With the stored list, Anna's 90 gives way to her 120 instead of staying as
// a second entry, which puts Bert's 80 third. The read-only file holds a best of 500 but reads as
// 0.
const FileCase fileCases[] = {
    {"Missing", std::nullopt, false, 0, {"Anna", "Bert", "┌──────────────┐"}, true},
    {"Short", storedList.substr(0, 419), false, 0, {"Anna", "Bert", "┌──────────────┐"}, true},
    {"Exact", storedList, false, 500, {"Zora", "Anna", "Bert"}, true},
    {"LongerReadsItsFirst420Bytes", storedList + "more", false, 500, {"Zora", "Anna", "Bert"}, true},
    {"ReadOnlyCountsAsMissingAndIsKept", storedList, true, 0, {}, false},
};

class BestListFileCases : public BestListFile, public ::testing::WithParamInterface<FileCase> {};

TEST_P(BestListFileCases, ReadUpdateAndSave) {
  const FileCase& c = GetParam();
  if (c.content) putFile(path, *c.content);
  if (c.readOnly) fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  EXPECT_EQ(readBestScore(testGame()), c.bestScore);
  update("Anna", "Bert", 120, 80);

  const std::optional<std::string> after = fileBytes(path);
  ASSERT_TRUE(after || !c.content);
  // A file that may not be written must keep its old bytes, and the list must not come up. The
  // checks of a saved list further down do not apply then.
  if (!c.saved) {
    EXPECT_EQ(after, c.content);
    EXPECT_FALSE(listShown());
    return;
  }
  ASSERT_TRUE(after);
  ASSERT_EQ(after->size(), 420u);
  const BestList saved = decodeBestList(*after);
  for (std::size_t k = 0; k < c.topAfterUpdate.size(); ++k)
    EXPECT_EQ(entryName(saved[k]), console::utf8ToCp437(c.topAfterUpdate[k])) << "entry " << k + 1;
  EXPECT_TRUE(listShown());
  EXPECT_EQ(std::distance(fs::directory_iterator(programDirectory), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(BestList, BestListFileCases, ::testing::ValuesIn(fileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BestListFile, ReadOnlyProgramFolderKeepsTheListInTheUserDataFolder) {
  fs::permissions(programDirectory, fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    std::optional<std::string> dataHome, home;
    fs::path expected;
  };
  // The first case uses XDG_DATA_HOME, the second falls back to .local/share under HOME, and the
  // third ignores a path that is not absolute. Each case ends in a different folder, so none finds
  // the list written by the one before and readBestScore starts at 0 each time.
  const Case cases[] = {
      {(root / "data").string(), (root / "home").string(), root / "data/klaxe/klaxe.HSC"},
      {std::nullopt, (root / "home").string(), root / "home/.local/share/klaxe/klaxe.HSC"},
      {"relative/is/ignored", (root / "home2").string(), root / "home2/.local/share/klaxe/klaxe.HSC"},
  };
  std::int32_t score = 100;
  for (const Case& c : cases) {
    ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome), home("HOME", c.home);
    EXPECT_EQ(readBestScore(testGame()), 0);
    update("Anna", "Bert", score, 80);
    EXPECT_EQ(fileBytes(c.expected).value_or("").size(), 420u) << c.expected;
    EXPECT_EQ(readBestScore(testGame()), score) << "the list is read where it was written";
    score += 10;
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(BestListFile, NameIsUsedWholeHoweverLongThePath) {
  fs::path deep = programDirectory;
  // Eight folders of 25 characters with a separator each make 208 characters, so the path is
  // longer than 200 wherever the temporary folder lies.
  for (int i = 0; i < 8; ++i) deep /= "a-rather-long-folder-name";
  fs::create_directories(deep);
  const fs::path longPath = deep / "klaxe.HSC";
  ASSERT_GT(longPath.string().size(), 200u);
  testGame().bestListPath = longPath;
  update("Anna", "Bert", 120, 80);
  EXPECT_EQ(fileBytes(longPath).value_or("").size(), 420u);
  EXPECT_EQ(readBestScore(testGame()), 120);
}

TEST_F(BestListFile, SaveThatFailsHalfWayLeavesTheOldListWhole) {
  putFile(path, storedList);
  // The file size limit and the ignored signal hold for a whole process, so a child takes them on
  // and the other tests stay unaffected. It exits with 0 when writeBestListFile reports failure.
  const pid_t child = ::fork();
  if (child == 0) {
    // Writing past the limit would otherwise end the child by SIGXFSZ; with the signal ignored,
    // the write returns an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};  // the disk is full after 100 bytes
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(writeBestListFile(path, listOf({{"Neu", 999}})) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not report its failure";
  EXPECT_EQ(fileBytes(path), storedList);
  EXPECT_EQ(std::distance(fs::directory_iterator(programDirectory), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
}

// Two runs that end at the same moment, each in a process of its own: the second merges into the
// list the first one saved, so all four players stand in it. No lock file is left behind.
TEST_F(BestListFile, TwoRunsEndingAtOnceKeepBothResults) {
  const std::pair<const char*, const char*> runs[] = {{"Anna", "Bert"}, {"Cleo", "Dora"}};
  for (int round = 0; round < 5; ++round) {
    putFile(path, storedList);
    // A read on the pipe reaches its end only when every copy of the writing end is closed. Each
    // child therefore closes its own copy first, and the parent closes the last one after both
    // children exist, which releases the two together.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (const auto& [gold, rubin] : runs) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(gate[1]);
        char go;
        (void)!::read(gate[0], &go, 1);  // both go when the gate closes
        update(gold, rubin, 300, 200);
        ::_exit(0);
      }
      children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string bytes = fileBytes(path).value_or("");
    ASSERT_EQ(bytes.size(), 420u);
    const BestList saved = decodeBestList(bytes);
    // Anna's stored 90 rises to 300, so the first five places hold five different names. If one
    // run overwrote the other's result, at least Bert, or Cleo and Dora, would be missing. The set
    // leaves the order of equal scores open.
    std::set<std::string> top;
    for (std::size_t k = 0; k < 5; ++k) top.insert(std::string(entryName(saved[k])));
    EXPECT_EQ(top, (std::set<std::string>{"Anna", "Bert", "Cleo", "Dora", "Zora"})) << "round " << round;
    EXPECT_EQ(std::distance(fs::directory_iterator(programDirectory), fs::directory_iterator()), 1)
        << "a lock or temporary file was left behind";
  }
}

// An extension is replaced and a missing one added. The dot in the folder name v1.2 must not be
// taken for the start of an extension.
TEST(BestListPath, BesideTheProgramWithItsBaseName) {
  EXPECT_EQ(bestListPathBesideProgram("/opt/games/klaxe"), "/opt/games/klaxe.HSC");
  EXPECT_EQ(bestListPathBesideProgram("/opt/games/KLAXE.EXE"), "/opt/games/KLAXE.HSC");
  EXPECT_EQ(bestListPathBesideProgram("/opt/v1.2/klaxe"), "/opt/v1.2/klaxe.HSC");
}

// The list on screen: frame, entry rows, colours, a full-width name and a wide score.
TEST_F(BestListFile, ShowsTheFramedListUntilAnyKey) {
  putFile(path, encodeBestList(listOf({{"ABCDEFGHIJKLMNOP", 123456789}})));
  // F1 arrives as two codes, 0 and its scan code, after 3 seconds. The list has to wait for it and
  // take both codes, or the second would still be there as the next key.
  console::headless::Options options;
  options.endInputWhenScriptDone = false;
  console::headless::install(con, console::headless::Script{}.after(3000).extended(console::scanF1), options);
  updateBestList(testGame(), "Anna", "Bert", 120, 80);

  const console::headless::Snapshot s = console::headless::snapshot(con);
  using console::headless::rowText;
  EXPECT_GE(console::millisecondsOfDay(con), options.startMillisecondsOfDay + 3000)
      << "the list did not wait for a key";
  EXPECT_FALSE(console::keyPressed(con)) << "the second code of the key was left waiting";
  // Entry k stands in row k + 2. Names end in column 26 and scores normally in column 34, eight
  // places wide; the nine digits of 123456789 also need column 35 and take one of the blanks
  // before the frame.
  EXPECT_EQ(rowText(s, 1), "╔═══════KLAXENBÜRGEL-BESTENLISTE═══════╗"_cp);
  EXPECT_EQ(rowText(s, 2), "║                                      ║"_cp);
  EXPECT_EQ(rowText(s, 3), "║    1    ABCDEFGHIJKLMNOP123456789    ║"_cp);
  EXPECT_EQ(rowText(s, 4), "║    2                Anna     120     ║"_cp);
  EXPECT_EQ(rowText(s, 5), "║    3                Bert      80     ║"_cp);
  EXPECT_EQ(rowText(s, 6), "║    4       Noch leer!          0     ║"_cp);
  EXPECT_EQ(rowText(s, 22), "║   20    ................       0     ║"_cp);
  EXPECT_EQ(rowText(s, 23), "║                                      ║"_cp);
  EXPECT_EQ(rowText(s, 24), "║                                      ║"_cp);
  EXPECT_EQ(rowText(s, 25), "╚══════════════════════════════[ENTER]═╝"_cp);
  // The high digit is the background, 3, and the low digit the text colour: 9 for the frame, 2 and
  // 1 for the entries.
  const auto attributeAt = [&](int column, int row) { return console::headless::cellOf(s, column, row).attribute; };
  EXPECT_EQ(attributeAt(20, 1), 0x39);
  EXPECT_EQ(attributeAt(1, 3), 0x39);
  EXPECT_EQ(attributeAt(40, 24), 0x39);
  EXPECT_EQ(attributeAt(20, 25), 0x39);
  EXPECT_EQ(attributeAt(20, 3), 0x32) << "odd entries in Rubin's colour";
  EXPECT_EQ(attributeAt(20, 4), 0x31) << "even entries in Gold's colour";
}

}  // namespace
}  // namespace game
