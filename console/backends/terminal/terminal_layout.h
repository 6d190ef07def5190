// Where the emulated screen goes in a terminal of whatever size the user has. Pure.
//
// A full-screen program is centred in a larger terminal. In a terminal one row short it leaves out
// one row that only decorates (the lowest row of blanks, shading, frame lines and blocks); a screen
// whose every row carries text needs all of them. A line-oriented program keeps to the top rows and,
// in a shorter terminal, shows the rows around its cursor or its text window, the way its lines
// would have scrolled.
#pragma once
#include <string>

#include "console/core/screen.h"

namespace console {

struct TerminalLayout {
  bool fits = true;        // false: the terminal shows the note instead
  std::string note;        // what the note asks for (code page 437)
  int originRow = 1;       // terminal row of screen row 1 (below 1 when top rows are scrolled off)
  int originColumn = 1;    // terminal column of screen column 1
  int skippedRow = 0;      // screen row left out, 0 for none
  int terminalRows = 25;   // rows below this are not drawn
  int columnsPerCell = 1;  // 2 in the 40-column mode
  bool operator==(const TerminalLayout&) const = default;
};

// viewportTop: the first screen row a line-oriented program showed last time; updated.
TerminalLayout layoutFor(const Screen& screen, int terminalColumns, int terminalRows, bool fullScreen,
                         int& viewportTop);

// Terminal row of a screen row, 0 when the row is not shown.
int terminalRowOf(const TerminalLayout& layout, int screenRow);
// Screen row and column of a terminal cell, clamped into the screen.
int screenRowAt(const TerminalLayout& layout, const Screen& screen, int terminalRow);
int screenColumnAt(const TerminalLayout& layout, const Screen& screen, int terminalColumn);

// A row that holds nothing but blanks, shading, frame lines and blocks.
bool onlyDecoration(const Screen& screen, int row);

}  // namespace console
