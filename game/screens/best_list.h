// The list of the 20 best total scores, kept in a 420-byte file beside the program.
#pragma once
#include <cstdint>
#include <string>

#include "game/play/game.h"

namespace game {

// Score of entry 1 of the file, or 0 when there is no complete file.
std::int32_t readBestScore(Game& g);

// Merges both players' totals into the list, saves it and, when the save worked, shows it until a key.
void updateBestList(Game& g, const std::string& name1, const std::string& name2, std::int32_t score1,
                    std::int32_t score2);

}  // namespace game
