// The game's one way to the mouse. Coordinates are driver units: 16 per text column in the
// 40-column mode, 8 per text row.
#pragma once
#include "console/console.h"

namespace game {

bool mouseReset();  // true when a mouse is present
void mouseShowCursor();
void mouseHideCursor();
console::MouseStatus mouseRead();
bool mouseLeftDown();
bool mouseRightDown();

}  // namespace game
