// The 40-column playing screen: mode switch (or the refusal when the display cannot), palette,
// shaded background, board frame, boxes, best score and the mouse probe.
#pragma once
#include <cstdint>

#include "console/console.h"
#include "game/play/game.h"

namespace game {

// Ends the program (endRun) when the 40-column colour mode cannot be set.
void setupPlayingScreen(Game& g);

// Puts the background pattern from the cursor to the end of its row, straight into screen
// memory: the cursor stays where it is and nothing goes through the console's output.
void fillPatternToRowEnd(Game& g);

// The shaded background cell: light shade in the pattern colour on the background colour.
console::Cell patternCell(const GameState& s);

// Leaves the playing screen for the screen found at start: mouse pointer hidden, speaker off, the
// start mode (with the adapter's own palette) and colours, cleared.
void restoreStartScreen(Game& g);

}  // namespace game
