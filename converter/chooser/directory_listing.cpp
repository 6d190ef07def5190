/*
 * Lists one directory through an open descriptor and turns the names found into text for the list
 * field. readDirectory puts each name to isWanted, which tries the mask before it asks the system
 * for the type, so names the mask rejects cost no fstatat. The list keeps the file system's own
 * bytes, which are needed to open an entry; entryText makes the screen form, converting to CP437
 * first so that afterwards one byte is one column for lining up and cutting.
 */
#include "directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/core/cp437.h"
#include "support/ascii.h"

namespace converter {

namespace {

constexpr std::size_t dosNameWidth = 12;  // eight, the dot, three
constexpr std::size_t dotColumn = 9;

// The index after the character that starts at i (a UTF-8 sequence counts as one character).
std::size_t nextCharacter(std::string_view s, std::size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// "*" and "?" wildcards, without backtracking deeper than the last star.
bool wildcardMatch(std::string_view mask, std::string_view name) {
  constexpr std::size_t none = std::string_view::npos;
  // On a mismatch the last star takes one more character and the mask resumes behind it. With
  // "*.PLT" and "a.b.plt" the first dot matches but "P" fails on "b", so the star grows until it
  // holds "a.b" and the rest fits.
  std::size_t m = 0, n = 0, afterStar = none, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      afterStar = ++m;
      starName = n;
    } else if (m < mask.size() && mask[m] == '?') {
      ++m;
      n = nextCharacter(name, n);
    } else if (m < mask.size() && support::asciiUpper(mask[m]) == support::asciiUpper(name[n])) {
      ++m;
      ++n;
    } else if (afterStar != none) {
      starName = nextCharacter(name, starName);
      n = starName;
      m = afterStar;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// The root lists no parent: there ".." is the directory itself.
bool isRootDirectory(int directoryFd) {
  struct stat here {
  }, parent{};
  if (::fstatat(directoryFd, ".", &here, 0) != 0 || ::fstatat(directoryFd, "..", &parent, 0) != 0) return false;
  return here.st_dev == parent.st_dev && here.st_ino == parent.st_ino;
}

bool isWanted(int directoryFd, const char* name, EntryKind kind, std::string_view mask, bool inRoot) {
  std::string_view n(name);
  if (n == "." || (n == ".." && inRoot)) return false;
  if (!matchesMask(mask, n)) return false;
  struct stat info {};
  if (::fstatat(directoryFd, name, &info, 0) != 0) return false;  // a link that leads nowhere, or gone meanwhile
  return kind == EntryKind::directories ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

}  // namespace

bool matchesMask(std::string_view mask, std::string_view name) {
  if (wildcardMatch(mask, name)) return true;
  if (name.find('.') != std::string_view::npos) return false;
  // README fails "*.*" for want of a dot; without the ".*" the mask is "*", which matches.
  if (mask.ends_with(".*")) return wildcardMatch(mask.substr(0, mask.size() - 2), name);
  if (mask.ends_with(".")) return wildcardMatch(mask.substr(0, mask.size() - 1), name);
  return false;
}

bool readDirectory(int directoryFd, std::string_view mask, EntryKind kind, std::vector<FileEntry>& list, int& count) {
  count = 0;
  // closedir closes the descriptor it works on, so the listing opens one of its own and
  // `directoryFd` stays open for the caller. That one may also be an O_PATH descriptor, which
  // cannot be read from.
  int listFd = ::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return false;
  DIR* directory = ::fdopendir(listFd);
  if (!directory) {
    ::close(listFd);
    return false;
  }
  bool inRoot = isRootDirectory(directoryFd);
  std::size_t groupStart = list.size();
  bool ok = true;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno tells them apart, and the
    // fstatat in isWanted may have left it set.
    errno = 0;
    const dirent* found = ::readdir(directory);
    if (!found) {
      ok = errno == 0;
      break;
    }
    if (!isWanted(directoryFd, found->d_name, kind, mask, inRoot)) continue;
    list.push_back(FileEntry{found->d_name, kind == EntryKind::directories});
    ++count;
  }
  ::closedir(directory);
  // Byte-wise, a name that is the start of a longer one first.
  std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(groupStart), list.end(),
                   [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
  return ok;
}

std::string displayName(std::string_view name) {
  std::string printable(name);
  for (char& c : printable)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return console::utf8ToCp437(printable, '?');
}

std::string formatEntryName(std::string_view cp437Name) {
  std::string text(cp437Name);
  std::size_t dot = text.find('.');
  // AB.PLT has its dot at index 2 and gets 9 - 1 - 2 = 6 blanks.
  if (dot != std::string::npos && dot + 1 >= 2 && dot + 1 < dotColumn) text.insert(dot, dotColumn - 1 - dot, ' ');
  return text;
}

std::string cutToField(std::string_view cp437, std::size_t width) {
  if (cp437.size() <= width) return std::string(cp437);
  std::string text(cp437.substr(0, width - 1));
  text += cutMark;
  return text;
}

std::string entryText(const FileEntry& entry) {
  std::string shown = displayName(entry.name);
  if (entry.isDirectory) return cutToField(shown, entryFieldWidth - 1) + "/";
  std::string linedUp = formatEntryName(shown);
  // A.TORRENT would grow to 16 columns when lined up, so it is shown without the blanks.
  if (linedUp.size() <= dosNameWidth) return linedUp;
  return cutToField(shown, entryFieldWidth);
}

}  // namespace converter
