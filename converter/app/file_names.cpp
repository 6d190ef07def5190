/*
 * Translates file names between what is typed, what the system uses and what the screen shows, and
 * finds an existing file despite a difference in case. Typed text passes through systemName before
 * it is used as a path, while shownName serves display and the length check.
 */
#include "file_names.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "console/core/cp437.h"
#include "support/ascii.h"

namespace converter {

NameParts splitFileName(std::string_view fileName) {
  std::size_t slash = fileName.rfind('/');
  std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = fileName.rfind('.');
  // A dot before the last slash belongs to a directory: "a.b/plan" has no extension, while
  // "/tmp/plan.plt" splits into "/tmp/", "plan" and ".plt".
  std::size_t extensionStart = dot == std::string_view::npos || dot < nameStart ? fileName.size() : dot;
  return NameParts{std::string(fileName.substr(0, nameStart)),
                   std::string(fileName.substr(nameStart, extensionStart - nameStart)),
                   std::string(fileName.substr(extensionStart))};
}

bool hasWildcard(std::string_view answer) { return answer.find_first_of("*?") != std::string_view::npos; }

namespace {

// The home directory, for a typed "~/" as a Linux prompt understands it.
std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
  return {};
}

}  // namespace

std::string systemName(std::string_view cp437) {
  std::string name = console::cp437ToUtf8(cp437);
  // Only the caller's own home is replaced; "~name" stays as typed, as does "~" when no home is
  // known.
  if (name == "~" || name.rfind("~/", 0) == 0) {
    std::string home = homeDirectory();
    if (!home.empty()) name.replace(0, 1, home);
  }
  return name;
}

std::string shownName(std::string_view fileName) { return console::utf8ToCp437(fileName, '?'); }

// Counted in code page 437, where "ü" is one byte instead of the two of UTF-8.
bool isTooLong(std::string_view fileName) { return shownName(fileName).size() > maxFileNameLength; }

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (support::asciiUpper(a[i]) != support::asciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string findCaseBlind(const std::string& fileName) {
  struct stat status {};
  // lstat does not follow links, so a link with a missing target still counts as existing.
  if (::lstat(fileName.c_str(), &status) == 0) return fileName;
  NameParts parts = splitFileName(fileName);
  std::string wanted = parts.name + parts.extension;
  if (wanted.empty()) return fileName;
  DIR* directory = ::opendir(parts.directory.empty() ? "." : parts.directory.c_str());
  if (directory == nullptr) return fileName;
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(directory)) {
    if (sameIgnoringCase(entry->d_name, wanted)) {
      found = entry->d_name;
      ++matches;
    }
  }
  ::closedir(directory);
  // With both PLAN.plt and plan.PLT present the choice would be arbitrary, so the name stays as
  // given.
  return matches == 1 ? parts.directory + found : fileName;
}

}  // namespace converter
