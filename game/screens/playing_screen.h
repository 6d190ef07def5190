// The 40-column playing screen: mode switch (or the refusal when the display cannot), palette,
// shaded background, board frame, boxes, best score and the mouse probe.
#pragma once
#include <cstdint>

#include "console/console.h"

namespace game {

// Ends the program through restoreAndExit when the 40-column colour mode cannot be set.
void setupPlayingScreen();

// Puts the background pattern from the cursor to the end of its row, straight into screen
// memory: the cursor stays where it is and nothing goes through the console's output.
void fillPatternToRowEnd();

// The shaded background cell: light shade in the pattern colour on the background colour.
console::Cell patternCell();

}  // namespace game
