// File names of the run. Names are kept as the system spells them (bytes of the Linux path, as
// given on the command line); typed answers arrive as code page 437 and are turned into that form,
// and names are turned back into code page 437 only to be shown.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace converter {

// The longest name the run accepts, in characters; longer names are refused, never cut.
constexpr std::size_t maxFileNameLength = 255;

// Directory up to and including the last "/", name up to the last "." after it, extension
// (with its dot) from there.
struct NameParts {
  std::string directory;
  std::string name;
  std::string extension;
};
NameParts splitFileName(std::string_view fileName);

bool hasWildcard(std::string_view answer);

// Typed text -> the name to open; a leading "~/" stands for the home directory.
std::string systemName(std::string_view cp437);
std::string shownName(std::string_view fileName);  // name -> code page 437 text for the screen
bool isTooLong(std::string_view fileName);

// DOS names were case-blind: when `fileName` does not exist but exactly one entry of its directory
// has the same name in another case, that entry's name (with the directory as given); otherwise
// `fileName` itself.
std::string findCaseBlind(const std::string& fileName);

}  // namespace converter
