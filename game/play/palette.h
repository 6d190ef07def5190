// The game's own colours: the colour numbers of the playing screen, the colour table they show,
// and the slow random drift of one colour while the game waits for a person.
#pragma once
#include <cstdint>

#include "game/play/game.h"

namespace game {

// Drifted components stay within these bounds; a component outside them jumps to the bound.
constexpr int driftLowest = 21, driftHighest = 63;

// The colour numbers of the playing screen, into the colour fields of the state.
void setPlayingColourFields(GameState& s);

// Sets the colour fields of the game state, maps colour number c to colour table entry c and
// loads the table entries of those colours and of their partners (the number xor 7).
void loadGamePalette(Game& g);

// One random step of the colour of palette entry `colour`; paces a waiting loop by the retrace.
// Called once per pass by every loop that waits for a person.
void driftPaletteEntry(Game& g, int colour);

}  // namespace game
