// Before the first game: both players' names (an empty one leaves the side to the computer) and
// the question for sound effects, with a short speaker test when they are wanted.
#pragma once
#include <string>
#include <string_view>

#include "game/play/game.h"

namespace game {

void setupPlayers(Game& g);

// A copy without blanks (20h) at either end; other white space stays.
std::string trimBlanks(std::string_view text);
// A copy with a..z made A..Z; every other character, umlauts included, stays.
std::string upperCase(std::string_view text);

}  // namespace game
