// The texts of the closing pages: eleven pages for other programs of ours, the line that says how
// to get them, and our postal address (also shown on the title).
#pragma once
#include <array>
#include <span>
#include <string_view>

namespace game {

constexpr int advertPageCount = 11;

// Each page: a heading with the program's name, an empty line, then paragraphs; at most 17 lines
// of at most 79 characters, CP437.
extern const std::array<std::span<const std::string_view>, advertPageCount> advertPages;

extern const std::string_view advertInformationLine;

// Three lines of exactly 16 characters, shown right-aligned to column 47.
extern const std::array<std::string_view, 3> makerAddress;
constexpr int addressEndColumn = 47;

}  // namespace game
