// The game's one way to the mouse. Coordinates are driver units: 16 per text column in the
// 40-column mode, 8 per text row.
#pragma once
#include "console/console.h"
#include "game/play/game.h"
#include "game/rules/board.h"

namespace game {

constexpr int leftButton = 1, rightButton = 2;
constexpr int mouseUnitsPerColumn = 16, mouseUnitsPerRow = 8;

bool mouseReset(Game& g);  // true when a mouse is present
// Without a mouse, showing and hiding the pointer do nothing.
void mouseShowCursor(Game& g);
void mouseHideCursor(Game& g);
console::MouseStatus mouseRead(Game& g);

// The cell a click at driver coordinates (x, y) selects, with 0 in col or row when the pointer is
// off the 6 x 6 cells. Each cell answers to its own text column and the separator right of it,
// and to its own text row and the separator line above it.
BoardCell cellAtMouse(int x, int y);

}  // namespace game
