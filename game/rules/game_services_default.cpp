// Stand-ins, overridden by the run and screens code wherever it is linked in.
#include "console/console.h"
#include "game/rules/game_services.h"
#include "game/rules/mouse.h"

namespace game {

__attribute__((weak)) void restoreAndExit() {
  mouseHideCursor();
  console::noSound();
  console::exitProgram(0);
}

// Still waits for the retrace, so that a waiting loop keeps its pace.
__attribute__((weak)) void driftPaletteEntry(int /*colour*/) { console::waitVerticalRetrace(); }

}  // namespace game
