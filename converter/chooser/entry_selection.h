// The chooser's list window: a page of 4 columns by 8 rows over the list, a highlight bar moved
// with the cursor keys, Enter to take the entry under it and Escape to take none.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "directory_listing.h"
#include "framed_window.h"

namespace converter {

// Both chooser windows cover the same rectangle, frame included.
constexpr int chooserLeft = 8, chooserTop = 9, chooserRight = 73, chooserBottom = 18;
constexpr std::uint8_t chooserAttribute = 0x70;    // black on light grey
constexpr std::uint8_t highlightAttribute = 0x0F;  // bright white on black

constexpr int pageColumns = 4, pageRows = 8;
constexpr int noEntry = -1;

struct SelectionState {
  int row = 1;     // 1..8
  int column = 0;  // 0..3
  int topRow = 0;  // the list row shown first; a list row holds 4 entries
  int largestTopRow = 0;
  std::array<std::array<int, pageColumns>, pageRows> grid{};  // list index shown there, or noEntry
};

// The largest top row for a list of `entryCount` entries: the list rows beyond the eight shown.
int largestTopRowFor(int entryCount);

// Closes the top window, opens the list window with `cp437Title` (cut from the left when it is too
// long) and lets the user choose. The list index chosen with Enter, or noEntry.
int selectEntry(WindowStack& stack, std::string_view cp437Title, const std::vector<FileEntry>& list);

}  // namespace converter
