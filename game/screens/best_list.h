// The list of the 20 best total scores, kept in a 420-byte file beside the program.
#pragma once
#include <cstdint>
#include <string>

namespace game {

// Score of entry 1 of the file, or 0 when there is no complete file.
std::int32_t readBestScore();

// Merges both players' totals into the list, saves it and, when the save worked, shows it until a key.
void updateBestList(const std::string& name1, const std::string& name2, std::int32_t score1, std::int32_t score2);

// Where the list is read and written; empty goes back to the file beside the program.
void setBestListPath(const std::string& path);

}  // namespace game
