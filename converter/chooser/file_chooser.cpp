#include "file_chooser.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "console/console.h"
#include "directory_listing.h"
#include "entry_selection.h"
#include "framed_window.h"

namespace converter {

namespace {

using namespace console::literals;

struct PatternParts {
  std::string directory;  // empty: the current directory
  std::string mask;
};

// Splits at the last "/": the directory keeps no trailing "/" unless it is the root, and a pattern
// ending in "/" lists every file of its directory.
PatternParts splitPattern(std::string_view pattern) {
  std::size_t slash = pattern.rfind('/');
  if (slash == std::string_view::npos) return {"", std::string(pattern)};
  PatternParts parts{std::string(pattern.substr(0, slash + 1)), std::string(pattern.substr(slash + 1))};
  if (parts.mask.empty()) parts.mask = "*.*";
  if (parts.directory.size() > 1) parts.directory.pop_back();
  return parts;
}

// The current directory with a "/" after it, or empty when it cannot be named.
std::string currentDirectoryWithSlash() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  std::string directory(buffer.data());
  if (directory != "/") directory += '/';
  return directory;
}

// Walks from the pattern's directory until a file is chosen or the user gives up; the directories
// walked into stay current, the caller goes back to where it started.
std::string walkAndChoose(WindowStack& stack, const PatternParts& parts) {
  if (!parts.directory.empty() && ::chdir(parts.directory.c_str()) != 0) return {};
  std::vector<FileEntry> list;
  for (;;) {
    list.clear();
    int directoryCount = 0, fileCount = 0;
    if (!readDirectory("*.*", EntryKind::directories, list, directoryCount)) return {};
    if (!readDirectory(parts.mask, EntryKind::files, list, fileCount)) return {};
    if (directoryCount == 0 && fileCount == 0) return {};
    std::string directory = currentDirectoryWithSlash();
    if (directory.empty()) return {};
    int chosen = selectEntry(stack, displayName(directory + parts.mask), list);
    if (chosen == noEntry) return {};
    const FileEntry& entry = list[static_cast<std::size_t>(chosen)];
    if (!entry.isDirectory) return directory + entry.name;
    // A directory that cannot be entered ends the chooser as one that cannot be read does.
    if (::chdir(entry.name.c_str()) != 0) return {};
  }
}

}  // namespace

std::string chooseFile(WindowStack& stack, std::string_view pattern) {
  console::Console& con = stack.con;
  std::uint8_t previousAttribute = console::textAttribute(con);
  console::textAttr(con, chooserAttribute);
  hideCursor(stack);
  if (openFramedWindow(stack, chooserLeft, chooserTop, chooserRight, chooserBottom, FrameStyle::single, chooserAttribute,
                       " ... warten ... "_cp) != WindowStatus::open) {
    restoreCursorShape(stack);
    console::textAttr(con, previousAttribute);
    return {};
  }
  console::clrScr(con);

  std::string result;
  int startDirectory = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (startDirectory >= 0) {
    result = walkAndChoose(stack, splitPattern(pattern));
    [[maybe_unused]] int back = ::fchdir(startDirectory);  // a directory held open can always be entered again
    ::close(startDirectory);
  }

  closeFramedWindow(stack);
  restoreCursorShape(stack);
  console::textAttr(con, previousAttribute);
  return result;
}

}  // namespace converter
