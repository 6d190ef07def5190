// Services of the game's run and screens that the turn cycle calls. The run and screens code
// defines them; game_services_default.cpp holds stand-ins for builds without it (the tests).
#pragma once

namespace game {

// The one way out of the game: gives the console back and ends with exit code 0.
[[noreturn]] void restoreAndExit();

// One random step of the colour of palette entry `colour`; paces a waiting loop by the retrace.
void driftPaletteEntry(int colour);

}  // namespace game
