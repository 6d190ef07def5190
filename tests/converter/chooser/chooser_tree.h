// A directory tree for the chooser tests, made once per test process in a temporary directory and
// removed at its end, and the screen positions of the chooser's list window.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/testing/headless.h"

namespace converter::testing {

namespace fs = std::filesystem;

inline void touch(const fs::path& file) { std::ofstream(file) << "PU;\n"; }

// The fixture tree:
//   Beta/ (empty)    deep/<two long levels>/x.plt    link_to_sub -> sub    locked/ (x only, mode 0100)
//   many/: f00.plt .. f39.plt (41 entries with "..")   thirtythree/: 32 files   thirtytwo/: 31 files
//   sub/: inner.plt, ärger.plt, readme
//   .hidden.plt PLAN.PLT Plan.Plt a_very_long_file_name.plt alpha.plt plan.plt noext notes.txt
//   dangling.plt -> a name that does not exist
struct ChooserTree {
  std::string root;  // physical absolute path, no "/" at the end
  std::string deepDirectory;

  ChooserTree() {
    std::string pattern = (fs::temp_directory_path() / "chooser_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = fs::canonical(pattern).string();
    fs::path r(root);
    fs::create_directories(r / "Beta");
    deepDirectory = root + "/deep/" + std::string(40, 'a') + "/" + std::string(40, 'b');
    fs::create_directories(deepDirectory);
    touch(fs::path(deepDirectory) / "x.plt");
    fs::create_directories(r / "sub");
    for (const char* name : {"inner.plt", "ärger.plt", "readme"}) touch(r / "sub" / name);
    fs::create_directory_symlink("sub", r / "link_to_sub");
    fs::create_symlink("does_not_exist", r / "dangling.plt");
    fillDirectory(r / "many", 40);
    fillDirectory(r / "thirtythree", 32);
    fillDirectory(r / "thirtytwo", 31);
    for (const char* name : {".hidden.plt", "PLAN.PLT", "Plan.Plt", "a_very_long_file_name.plt", "alpha.plt",
                             "plan.plt", "noext", "notes.txt"})
      touch(r / name);
    fs::create_directory(r / "locked");
    fs::permissions(r / "locked", fs::perms::owner_exec);
  }

  ~ChooserTree() {
    std::error_code ignored;
    fs::permissions(fs::path(root) / "locked", fs::perms::owner_all, ignored);
    fs::remove_all(root, ignored);
  }

  static void fillDirectory(const fs::path& directory, int files) {
    fs::create_directories(directory);
    for (int i = 0; i < files; ++i) touch(directory / manyName(i));
  }

  static std::string manyName(int i) {
    std::string digits = std::to_string(i);
    if (digits.size() < 2) digits.insert(0, "0");
    return "f" + digits + ".plt";
  }
};

inline const ChooserTree& chooserTree() {
  static ChooserTree tree;
  return tree;
}

// Makes a directory current for one test and goes back afterwards.
struct CurrentDirectory {
  std::string previous = fs::current_path().string();
  explicit CurrentDirectory(const std::string& directory) { fs::current_path(directory); }
  ~CurrentDirectory() { fs::current_path(previous); }
};

// ---- the list window on the screen -----------------------------------------------------------

constexpr int firstListRow = 10;      // screen row of page row 1
constexpr int firstFieldColumn = 11;  // screen column of page column 0's text

// The 13 columns of a page field, trailing blanks removed.
inline std::string fieldText(const console::headless::Snapshot& s, int pageColumn, int pageRow) {
  std::string text;
  for (int i = 0; i < 13; ++i)
    text += static_cast<char>(
        console::headless::cellOf(s, firstFieldColumn + 16 * pageColumn + i, firstListRow + pageRow - 1).character);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct BarPosition {
  int column = -1, row = -1, width = 0;
  bool operator==(const BarPosition&) const = default;
};

// Where the bright-on-black bar stands (page column, page row) and how many cells it covers.
inline BarPosition highlightBar(const console::headless::Snapshot& s) {
  BarPosition bar;
  for (int row = firstListRow; row < firstListRow + 8; ++row)
    for (int column = 9; column <= 72; ++column)
      if (console::headless::cellOf(s, column, row).attribute == 0x0F) {
        if (bar.width == 0) bar = {(column - 10) / 16, row - firstListRow + 1, 0};
        ++bar.width;
      }
  return bar;
}

}  // namespace converter::testing
