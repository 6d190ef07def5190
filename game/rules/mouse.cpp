#include "game/rules/mouse.h"

#include "game/rules/game_state.h"

namespace game {

bool mouseReset() { return console::mouseReset(); }

// Without a mouse, showing and hiding the pointer do nothing.
void mouseShowCursor() {
  if (gameState.mousePresent) console::mouseShow();
}

void mouseHideCursor() {
  if (gameState.mousePresent) console::mouseHide();
}

console::MouseStatus mouseRead() { return console::mouseRead(); }

bool mouseLeftDown() { return (mouseRead().buttons & 1) != 0; }

bool mouseRightDown() { return (mouseRead().buttons & 2) != 0; }

}  // namespace game
