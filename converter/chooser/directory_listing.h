// The chooser's list of one directory: subdirectories first, then the files that match the mask,
// each group sorted by name; and how an entry looks in its 13-column field.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace converter {

struct FileEntry {
  std::string name;  // the real name, bytes as the file system holds them
  bool isDirectory = false;
};

enum class EntryKind { directories, files };

// Reads the directory open as `directoryFd` (AT_FDCWD: the current one) and appends the entries of one kind whose names
// match `mask`, sorted among themselves and placed after those already in the list. "." is never listed, ".." except in
// the root. A link counts as what it leads to; a link that leads nowhere, and files that are neither
// regular files nor directories, are left out. False when the directory cannot be read.
bool readDirectory(int directoryFd, std::string_view mask, EntryKind kind, std::vector<FileEntry>& list, int& count);

// Case-blind match of a name against a mask with "*" and "?" (one character). A mask ending in
// ".*" or "." also matches a name without a dot when the mask's part before it does, so "*.*"
// lists every name.
bool matchesMask(std::string_view mask, std::string_view name);

// A name for the screen: CP437, with "?" for characters outside the code page and for control bytes.
std::string displayName(std::string_view name);

// Puts the dot of a short name in the ninth column (AB.PLT becomes AB, six blanks, .PLT); names
// without a dot, with the dot first or beyond the eighth position stay as they are.
std::string formatEntryName(std::string_view cp437Name);

// Cuts a text to `width` characters, the last one then marking the cut.
std::string cutToField(std::string_view cp437, std::size_t width);

constexpr std::size_t entryFieldWidth = 13;
constexpr char cutMark = '\xAF';  // », shown where a name was cut

// The entry as it stands in the list: a directory with "/" after it, a file with its dot lined up;
// never wider than its field.
std::string entryText(const FileEntry& entry);

}  // namespace converter
