// The game's one yes/no question: J or N, a left (yes) or right (no) click, Escape to end the
// program, and yes by itself after a long wait.
#pragma once
#include <string_view>

#include "game/play/game.h"

namespace game {

// Passes of the waiting loop after which the question answers yes by itself.
constexpr int yesNoTimeoutPasses = 10000;

// Writes the question and " (J/N)? " at the cursor, then "Ja" or "Nein" behind it.
// Escape ends the program (endRun).
bool askYesNo(Game& g, std::string_view question);

}  // namespace game
