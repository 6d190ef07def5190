/*
 * Keeps a ranked table of names and scores and converts it to and from a fixed block of bytes. The
 * merge relies on the table being sorted by falling score, while decoding takes the order as it
 * finds it. Names are stored through setEntry and compared through entryName, which both hold them
 * to maxNameLength.
 */
#include "game/storage/best_list_table.h"

#include <algorithm>

#include "console/core/cp437.h"

namespace game {

using namespace console::literals;

namespace {

// Four lines of text inside the box of an empty list, each 16 characters, centred.
constexpr std::array<std::string_view, 4> emptyListTexts = {
    "   Noch leer!   "_cp,
    "  Spielen Sie   "_cp,
    " und tragen Sie "_cp,
    " sich hier ein! "_cp,
};

// The lowest byte goes first: 1000, or 0x3E8, becomes E8 03 00 00.
void putScore(std::string& out, std::int32_t score) {
  const auto bits = static_cast<std::uint32_t>(score);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((bits >> shift) & 0xFF);
}

std::int32_t getScore(std::string_view bytes) {
  std::uint32_t bits = 0;
  // Without the cast to an unsigned byte, a char above 127 could be sign-extended and spoil the
  // higher bits.
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(bits);
}

}  // namespace

std::string_view entryName(const BestListEntry& entry) {
  return {entry.nameCharacters.data(), std::min<std::size_t>(entry.nameLength, maxNameLength)};
}

void setEntry(BestListEntry& entry, std::string_view name, std::int32_t score) {
  name = name.substr(0, maxNameLength);
  entry.nameCharacters.fill(0);
  std::copy(name.begin(), name.end(), entry.nameCharacters.begin());
  entry.nameLength = static_cast<std::uint8_t>(name.size());
  entry.score = score;
}

BestList defaultBestList() {
  BestList list;
  for (BestListEntry& entry : list) setEntry(entry, "................", 0);
  setEntry(list[0], "┌──────────────┐"_cp, 0);
  for (std::size_t i = 0; i < emptyListTexts.size(); ++i) setEntry(list[i + 1], emptyListTexts[i], 0);
  setEntry(list[5], "└──────────────┘"_cp, 0);
  return list;
}

void enterPlayer(BestList& list, std::string_view name, std::int32_t score) {
  name = name.substr(0, maxNameLength);
  // Positions are counted from 1 as on the screen; list[p - 1] is entry p.
  int stop = 1;
  bool alreadyBetter = false;
  // Equal scores are passed too, so a newcomer lands behind them and a player repeating an own
  // score changes nothing.
  while (stop <= bestListLength && list[stop - 1].score >= score) {
    if (entryName(list[stop - 1]) == name) alreadyBetter = true;
    ++stop;
  }
  if (alreadyBetter) return;
  // The entry that makes room: the player's own older one, or the last of the list.
  int freed = stop;
  while (freed < bestListLength && entryName(list[freed - 1]) != name) ++freed;
  // Moving from the bottom up copies each entry before it is overwritten. With 90, 70, 50 and the
  // third player now at 80, stop is 2 and freed 3: 70 moves to place 3 and 80 takes place 2. If no
  // entry is lower, stop is 21 and the list stays as it is.
  for (int p = freed; p >= stop + 1; --p) list[p - 1] = list[p - 2];
  if (stop <= bestListLength) setEntry(list[stop - 1], name, score);
}

std::string encodeBestList(const BestList& list) {
  std::string out;
  out.reserve(bestListFileBytes);
  for (const BestListEntry& entry : list) {
    out += static_cast<char>(entry.nameLength);
    out.append(entry.nameCharacters.data(), entry.nameCharacters.size());
    putScore(out, entry.score);
  }
  return out;
}

BestList decodeBestList(std::string_view bytes) {
  BestList list;
  // Too short a block gives empty names with score 0, not the boxed default list.
  if (bytes.size() < bestListFileBytes) return list;
  for (std::size_t k = 0; k < list.size(); ++k) {
    std::string_view raw = bytes.substr(k * bestListEntryBytes, bestListEntryBytes);
    BestListEntry& entry = list[k];
    entry.nameLength = std::min<std::uint8_t>(static_cast<std::uint8_t>(raw[0]), maxNameLength);
    std::copy(raw.begin() + 1, raw.begin() + 1 + maxNameLength, entry.nameCharacters.begin());
    entry.score = getScore(raw.substr(1 + maxNameLength));
  }
  return list;
}

}  // namespace game
