#include "file_chooser.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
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

// The directory the walk stands in, held open; the process's working directory stays as it is.
class WalkedDirectory {
 public:
  WalkedDirectory() = default;
  WalkedDirectory(const WalkedDirectory&) = delete;
  WalkedDirectory& operator=(const WalkedDirectory&) = delete;
  ~WalkedDirectory() {
    if (fd_ >= 0) ::close(fd_);
  }

  // AT_FDCWD until a directory is entered: names are then taken from the working directory.
  int fd() const { return fd_ >= 0 ? fd_ : AT_FDCWD; }

  // Goes into `name` (relative to where the walk stands) where changing the working directory
  // there would succeed: a directory the user may search.
  bool enter(const std::string& name) {
    if (::faccessat(fd(), name.c_str(), X_OK, AT_EACCESS) != 0) return false;
    int entered = ::openat(fd(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (entered < 0) return false;
    if (fd_ >= 0) ::close(fd_);
    fd_ = entered;
    return true;
  }

  // The directory's absolute name with a "/" after it, as the system resolves it (links followed),
  // or empty when it cannot be named.
  std::string pathWithSlash() const {
    std::string link = "/proc/self/fd/" + std::to_string(fd());
    std::vector<char> buffer(4096);
    for (;;) {
      ssize_t length = ::readlink(fd_ >= 0 ? link.c_str() : "/proc/self/cwd", buffer.data(), buffer.size());
      if (length < 0) return {};
      if (static_cast<std::size_t>(length) < buffer.size()) {
        std::string directory(buffer.data(), static_cast<std::size_t>(length));
        if (directory.empty() || directory[0] != '/') return {};  // gone meanwhile, or not a path
        if (directory != "/") directory += '/';
        return directory;
      }
      buffer.resize(buffer.size() * 2);
    }
  }

 private:
  int fd_ = -1;
};

// Walks from the pattern's directory until a file is chosen or the user gives up.
std::string walkAndChoose(WindowStack& stack, const PatternParts& parts) {
  WalkedDirectory walk;
  if (!parts.directory.empty() && !walk.enter(parts.directory)) return {};
  std::vector<FileEntry> list;
  for (;;) {
    list.clear();
    int directoryCount = 0, fileCount = 0;
    if (!readDirectory(walk.fd(), "*.*", EntryKind::directories, list, directoryCount)) return {};
    if (!readDirectory(walk.fd(), parts.mask, EntryKind::files, list, fileCount)) return {};
    if (directoryCount == 0 && fileCount == 0) return {};
    std::string directory = walk.pathWithSlash();
    if (directory.empty()) return {};
    int chosen = selectEntry(stack, displayName(directory + parts.mask), list);
    if (chosen == noEntry) return {};
    const FileEntry& entry = list[static_cast<std::size_t>(chosen)];
    if (!entry.isDirectory) return directory + entry.name;
    // A directory that cannot be entered ends the chooser as one that cannot be read does.
    if (!walk.enter(entry.name)) return {};
  }
}

}  // namespace

std::string chooseFile(WindowStack& stack, std::string_view pattern) {
  console::Console& con = stack.con;
  std::uint8_t previousAttribute = console::textAttribute(con);
  console::textAttr(con, chooserAttribute);
  hideCursor(stack);
  if (openFramedWindow(stack, chooserLeft, chooserTop, chooserRight, chooserBottom, FrameStyle::single,
                       chooserAttribute, " ... warten ... "_cp) != WindowStatus::open) {
    restoreCursorShape(stack);
    console::textAttr(con, previousAttribute);
    return {};
  }
  console::clrScr(con);

  std::string result = walkAndChoose(stack, splitPattern(pattern));

  closeFramedWindow(stack);
  restoreCursorShape(stack);
  console::textAttr(con, previousAttribute);
  return result;
}

}  // namespace converter
