// The game's own colours: the colour numbers of the playing screen, the colour table they show,
// and the slow random drift of one colour while the game waits for a person.
#pragma once
#include <cstdint>

#include "game/rules/game_state.h"

namespace game {

// Direction of the next drift step, +1 or -1, per component (0 red, 1 green, 2 blue) and colour
// number. Starts at +1 everywhere and carries over from wait to wait for the whole run.
extern std::int8_t driftStep[3][16];
void resetDriftSteps();

// Drifted components stay within these bounds; a component outside them jumps to the bound.
constexpr int driftLowest = 21, driftHighest = 63;

// The colour numbers of the playing screen, into the colour fields of the state.
void setPlayingColourFields(GameState& s);

// Sets the colour fields of the game state, maps colour number c to colour table entry c and
// loads the table entries of those colours and of their partners (the number xor 7).
void loadGamePalette();

// driftPaletteEntry(colour) is declared in game/rules/game_services.h.

}  // namespace game
