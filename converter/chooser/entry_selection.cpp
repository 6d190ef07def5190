/*
 * Runs the list window: the entry texts are made once, then each round draws the bar, reads a key
 * and moves. The grid in SelectionState ties the screen to the list: showPage fills it with list
 * indexes, and the bar, the movements and Enter read it. A change of topRow therefore needs
 * showPage before the grid is read again. The bar must stand on an entry, which holds because the
 * list fills row by row and only its last row can be short.
 */
#include "entry_selection.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "framed_window.h"

namespace converter {

namespace {

constexpr int columnSpacing = 16;
constexpr int highlightWidth = 14;  // a blank and the 13 columns of the entry's field
// Two blanks on each side of the title, and the frame's corners kept in sight.
constexpr int titleRoom = chooserRight - chooserLeft + 1 - 6;
constexpr std::string_view titleCutMark = "...";

// A long directory keeps its end, the part the user walked into most recently.
std::string fittedTitle(std::string_view title) {
  if (static_cast<int>(title.size()) <= titleRoom) return std::string(title);
  std::string fitted(titleCutMark);
  // A title of 70 characters keeps its last 57 behind the dots, 60 in all.
  fitted += title.substr(title.size() - (titleRoom - titleCutMark.size()));
  return fitted;
}

void showPage(console::Console& con, const std::vector<std::string>& texts, SelectionState& s) {
  for (auto& row : s.grid) row.fill(noEntry);
  console::textAttr(con, chooserAttribute);
  console::clrScr(con);
  std::size_t index = static_cast<std::size_t>(s.topRow) * pageColumns;
  for (int row = 1; row <= pageRows; ++row) {
    for (int column = 0; column < pageColumns && index < texts.size(); ++column, ++index) {
      writeInWindow(con, columnSpacing * column + 3, row, texts[index], chooserAttribute);
      s.grid[row - 1][column] = static_cast<int>(index);
    }
  }
}

int entryAt(const SelectionState& s, int row, int column) { return s.grid[row - 1][column]; }

void drawBar(console::Console& con, const std::vector<std::string>& texts, const SelectionState& s,
             std::uint8_t attribute) {
  std::string bar = " " + texts[static_cast<std::size_t>(entryAt(s, s.row, s.column))].substr(0, entryFieldWidth);
  // Padding to the full width lets a second call in the window's colour wipe the whole bar.
  bar.resize(highlightWidth, ' ');
  writeInWindow(con, columnSpacing * s.column + 2, s.row, bar, attribute);
}

// Scrolling down can bring the short last row under the bar; its column 0 is filled, so the search
// ends on an entry.
void moveLeftToAnEntry(SelectionState& s) {
  while (s.column > 0 && entryAt(s, s.row, s.column) == noEntry) --s.column;
}

void applyMovement(console::Console& con, std::uint8_t scanCode, const std::vector<std::string>& texts,
                   SelectionState& s) {
  switch (scanCode) {
    case console::scanUp:
      // The rows above a filled one are full, so going up needs no check for an entry.
      if (s.row > 1) {
        --s.row;
      } else if (s.topRow > 0) {
        --s.topRow;
        showPage(con, texts, s);
      }
      break;
    case console::scanDown:
      if (s.row < pageRows) {
        if (entryAt(s, s.row + 1, s.column) != noEntry) ++s.row;
      } else if (s.topRow < s.largestTopRow) {
        ++s.topRow;
        showPage(con, texts, s);
        moveLeftToAnEntry(s);
      }
      break;
    case console::scanLeft:
      if (s.column > 0) --s.column;
      break;
    case console::scanRight:
      if (s.column < pageColumns - 1 && entryAt(s, s.row, s.column + 1) != noEntry) ++s.column;
      break;
    case console::scanPageUp:
      if (s.topRow > 0) {
        s.topRow = std::max(0, s.topRow - pageRows);
        showPage(con, texts, s);
      }
      break;
    case console::scanPageDown:
      if (s.topRow < s.largestTopRow) {
        s.topRow = std::min(s.largestTopRow, s.topRow + pageRows);
        showPage(con, texts, s);
        moveLeftToAnEntry(s);
      }
      break;
    default:
      break;
  }
}

}  // namespace

int largestTopRowFor(int entryCount) {
  int visible = pageColumns * pageRows;
  // Rounds up, so that a part-filled row counts as a row: 33 entries give (33 - 32 + 3) / 4 = 1,
  // 37 give 2.
  return entryCount <= visible ? 0 : (entryCount - visible + pageColumns - 1) / pageColumns;
}

int selectEntry(WindowStack& stack, std::string_view cp437Title, const std::vector<FileEntry>& list) {
  console::Console& con = stack.con;
  // Closing first makes the new window save the screen beneath both, not the old window's cells.
  // The list window stays open on return, for the next call or the caller to close.
  closeFramedWindow(stack);
  std::string title = " " + fittedTitle(cp437Title) + " ";
  if (openFramedWindow(stack, chooserLeft, chooserTop, chooserRight, chooserBottom, FrameStyle::single,
                       chooserAttribute, title) != WindowStatus::open)
    return noEntry;
  if (list.empty()) return noEntry;

  std::vector<std::string> texts;
  texts.reserve(list.size());
  for (const FileEntry& entry : list) texts.push_back(entryText(entry));
  SelectionState s;
  s.largestTopRow = largestTopRowFor(static_cast<int>(list.size()));
  showPage(con, texts, s);
  for (;;) {
    drawBar(con, texts, s, highlightAttribute);
    std::uint8_t key = console::readKey(con);
    if (key == console::keyEscape) return noEntry;
    if (key == console::keyEnter) return entryAt(s, s.row, s.column);
    // A key of 0 announces a scan code, which is read next; other keys are ignored.
    if (key != 0) continue;
    std::uint8_t scanCode = console::readKey(con);
    // A page key that scrolls clears the window anyway, and one at the end of the list leaves the
    // bar where it was.
    if (scanCode != console::scanPageUp && scanCode != console::scanPageDown) drawBar(con, texts, s, chooserAttribute);
    applyMovement(con, scanCode, texts, s);
  }
}

}  // namespace converter
