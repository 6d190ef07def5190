// The best list as a table of 20 entries and as the 420 bytes of its file, and the rule that
// merges one player's total score into it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/rules/game_state.h"

namespace game {

constexpr int bestListLength = 20;
constexpr std::size_t bestListEntryBytes = 21;  // length byte, 16 name bytes, 32-bit score
constexpr std::size_t bestListFileBytes = bestListEntryBytes * bestListLength;

struct BestListEntry {
  std::uint8_t nameLength = 0;  // 0..16; the bytes after the name carry no meaning
  std::array<char, maxNameLength> nameCharacters{};
  std::int32_t score = 0;
};

// Entry 1, the best, is element 0.
using BestList = std::array<BestListEntry, bestListLength>;

std::string_view entryName(const BestListEntry& entry);
// Puts in a name of at most 16 characters (a longer one is cut) and clears the bytes after it.
void setEntry(BestListEntry& entry, std::string_view name, std::int32_t score);

// A box of six lines with four lines of text, then dotted lines, all with score 0.
BestList defaultBestList();

// Merges one player's total: a name stands at most once, with its best score; equal scores keep
// their order of arrival.
void enterPlayer(BestList& list, std::string_view name, std::int32_t score);

// The file's 420 bytes: entries one after the other, scores little-endian.
std::string encodeBestList(const BestList& list);
// From the first 420 bytes; a length byte above 16 (a damaged file) reads as 16.
BestList decodeBestList(std::string_view bytes);

}  // namespace game
