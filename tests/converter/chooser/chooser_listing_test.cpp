// What the chooser lists and how each entry looks: masks, entry texts and the order of a directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "chooser_tree.h"
#include "converter/chooser/directory_listing.h"
#include "converter/chooser/entry_selection.h"

namespace converter {
namespace {

using testing::chooserTree;
using testing::CurrentDirectory;

struct MaskCase {
  const char* mask;
  const char* name;
  bool matches;
};

TEST(ChooserMask, MatchesNamesAsDosDidWithoutRegardToCase) {
  // A star may cover dots and may be empty, while "?" takes exactly one character. "plan.*" also
  // accepts "plan", as if the name ended in a dot, and "*." accepts only names without one. The
  // mask must reach the end of the name, so "a*b*c" refuses "abca". The long run of x holds no y:
  // a matcher that tried every placement of the stars would need a huge number of attempts to say
  // no.
  const MaskCase cases[] = {
      {"*.PLT", "plan.plt", true},
      {"*.PLT", "PLAN.PLT", true},
      {"*.PLT", "Plan.Plt", true},
      {"*.PLT", ".hidden.plt", true},
      {"*.PLT", "plan.pl", false},
      {"*.PLT", "plan.plt.bak", false},
      {"*.PLT", "plan", false},
      {"*.PLT", "a.b.plt", true},
      {"*.*", "noext", true},
      {"*.*", "a.b", true},
      {"*.*", "..", true},
      {"*", "anything.at.all", true},
      {"*", "noext", true},
      {"f0?.plt", "f01.plt", true},
      {"f0?.plt", "f0.plt", false},
      {"f0?.plt", "f001.plt", false},
      {"?rger.plt", "ärger.plt", true},  // one character, two bytes
      {"plan.*", "plan", true},
      {"plan.*", "plan.txt", true},
      {"plan.*", "planx", false},
      {"*.", "noext", true},
      {"*.", "a.b", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "abca", false},
      {"*x*x*x*x*y", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
      {"", "a", false},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(matchesMask(c.mask, c.name), c.matches) << c.mask << " / " << c.name;
}

struct TextCase {
  const char* name;
  bool isDirectory;
  // Holds screen bytes in the console's code page, whereas name is the UTF-8 file name.
  std::string shown;
};

TEST(ChooserEntryText, LinesUpShortNamesAndCutsLongOnesWithAMark) {
  using namespace console::literals;
  // A short base name is padded to 8 columns: "AB" plus six blanks plus ".PLT" makes 12. Texts too
  // long for 13 columns end in the mark 0xAF: 12 characters and the mark for a file, 11, the mark
  // and the slash for a directory. Characters the code page lacks become one "?" each, and so does
  // each byte of invalid UTF-8.
  const TextCase cases[] = {
      {"sub", true, "sub/"},
      {"..", true, "../"},
      {"a_very_long_directory", true, "a_very_long\xAF/"},
      {"AB.PLT", false, "AB      .PLT"},
      {"noext", false, "noext"},
      {".hidden.plt", false, ".hidden.plt"},
      {"abcdefgh.plt", false, "abcdefgh.plt"},
      {"abcdefghi.plt", false, "abcdefghi.plt"},  // 13 characters fill the field exactly
      {"a_very_long_file_name.plt", false, "a_very_long_\xAF"},
      {"a.tar.gz", false, "a.tar.gz"},  // lined up it would not fit twelve columns
      {"ärger.plt", false, std::string("ärger   .plt"_cp)},
      {"日本.plt", false, "??      .plt"},
      {"a\nb\x1b.plt", false, "a?b?    .plt"},  // no control byte ever reaches the screen
      {"\xff\xfe.plt", false, "??      .plt"},
  };
  for (const TextCase& c : cases) {
    std::string text = entryText(FileEntry{c.name, c.isDirectory});
    EXPECT_EQ(text, c.shown) << c.name;
    EXPECT_LE(text.size(), entryFieldWidth) << c.name;
  }
}

std::vector<std::string> namesOf(const std::vector<FileEntry>& list) {
  std::vector<std::string> names;
  // The slash puts the kind into the text, so one comparison checks names, order and kinds
  // together.
  for (const FileEntry& e : list) names.push_back(e.name + (e.isDirectory ? "/" : ""));
  return names;
}

TEST(ChooserDirectory, ListsDirectoriesFirstThenMatchingFilesEachSortedByteWise) {
  // AT_FDCWD below means the current directory, so the tree has to be current before the reads.
  CurrentDirectory inTree(chooserTree().root);
  std::vector<FileEntry> list;
  int directories = 0, files = 0;
  // readDirectory adds to the list, so directories stand first only because they are read first.
  // They are read with "*.*" because the file mask must not hide them. "../" counts as a
  // directory, which gives 9, and the 6 files complete the 15 entries.
  ASSERT_TRUE(readDirectory(AT_FDCWD, "*.*", EntryKind::directories, list, directories));
  ASSERT_TRUE(readDirectory(AT_FDCWD, "*.PLT", EntryKind::files, list, files));
  // The link to a directory counts as one; the link that leads nowhere and "." are left out.
  const std::vector<std::string> expected = {"../",
                                             "Beta/",
                                             "deep/",
                                             "link_to_sub/",
                                             "locked/",
                                             "many/",
                                             "sub/",
                                             "thirtythree/",
                                             "thirtytwo/",
                                             ".hidden.plt",
                                             "PLAN.PLT",
                                             "Plan.Plt",
                                             "a_very_long_file_name.plt",
                                             "alpha.plt",
                                             "plan.plt"};
  EXPECT_EQ(namesOf(list), expected);
  EXPECT_EQ(directories, 9);
  EXPECT_EQ(files, 6);
}

TEST(ChooserDirectory, TheRootHasNoParentEntry) {
  CurrentDirectory inRoot("/");
  std::vector<FileEntry> list;
  int directories = 0;
  ASSERT_TRUE(readDirectory(AT_FDCWD, "*.*", EntryKind::directories, list, directories));
  EXPECT_GT(directories, 0);
  for (const FileEntry& e : list) {
    EXPECT_NE(e.name, "..");
    EXPECT_NE(e.name, ".");
  }
}

TEST(ChooserDirectory, AnUnreadableDirectoryFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: permissions do not keep a directory from being read";
  // The directory can still be made the current one; it is listing its entries that has to fail.
  CurrentDirectory inLocked(chooserTree().root + "/locked");
  std::vector<FileEntry> list;
  int count = 0;
  EXPECT_FALSE(readDirectory(AT_FDCWD, "*.*", EntryKind::directories, list, count));
}

TEST(ChooserPage, LargestTopRowCountsTheListRowsBeyondEight) {
  // Entries fill rows of four, rounded up, and eight rows fit on a page: 33 entries need 9 rows,
  // so the largest top row is 1, and 1000 need 250, which gives 242. Up to 32 entries the result
  // stays at 0 and never goes negative.
  const int cases[][2] = {{0, 0}, {1, 0}, {32, 0}, {33, 1}, {36, 1}, {37, 2}, {41, 3}, {1000, 242}};
  for (const auto& c : cases) EXPECT_EQ(largestTopRowFor(c[0]), c[1]) << c[0] << " entries";
}

}  // namespace
}  // namespace converter
