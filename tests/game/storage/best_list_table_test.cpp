// The best list's merge rule and the 420 bytes of its file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/core/cp437.h"
#include "game/storage/best_list_table.h"

namespace game {
namespace {

using namespace console::literals;
using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// The given entries from the top, the rest "." with score 0.
BestList listOf(const Entries& entries) {
  BestList list;
  // Each entry is set before the given ones go on top, so none is left without a value. The same
  // filling is applied to expected tables, which is why the cases need to name only the leading
  // entries.
  for (BestListEntry& entry : list) setEntry(entry, ".", 0);
  for (std::size_t i = 0; i < entries.size(); ++i) setEntry(list[i], entries[i].first, entries[i].second);
  return list;
}

// Turns each entry into text such as "Anna=120", so that a failed comparison prints readable lines
// and covers name, score and order at once.
std::vector<std::string> rendered(const BestList& list) {
  std::vector<std::string> lines;
  for (const BestListEntry& entry : list)
    lines.push_back(std::string(entryName(entry)) + "=" + std::to_string(entry.score));
  return lines;
}

// Twenty distinct names with scores 200, 190, ... 10.
Entries fullList() {
  Entries entries;
  for (int k = 1; k <= 20; ++k) entries.emplace_back("N" + std::to_string(k), 210 - 10 * k);
  return entries;
}

// Both positions count from 1. The removal comes first, so insertedAt is the place in the finished
// table: without N20, X with 105 at place 11 stands between N10 with 110 and N11 with 100.
Entries fullListWith(int removedNumber, int insertedAt, std::pair<std::string, std::int32_t> inserted) {
  Entries entries = fullList();
  entries.erase(entries.begin() + (removedNumber - 1));
  entries.insert(entries.begin() + (insertedAt - 1), std::move(inserted));
  return entries;
}

struct MergeCase {
  const char* name;
  Entries start;
  Entries players;  // entered in this order, Gold first
  Entries expected;
};

// Newcomers go below equal scores, which also explains the zero case: the filler entries have
// score 0, so a newcomer with 0 would belong behind the twentieth place and is not entered. A name
// already listed is replaced only by a higher score, and its old entry leaves before anyone is
// dropped from the bottom.
const MergeCase mergeCases[] = {
    {"NewcomerGoesBelowEqualScores",
     {{"A", 50}, {"B", 50}, {"C", 40}},
     {{"D", 50}},
     {{"A", 50}, {"B", 50}, {"D", 50}, {"C", 40}}},
    {"HigherOldEntryStays", {{"A", 50}, {"B", 40}}, {{"B", 30}}, {{"A", 50}, {"B", 40}}},
    {"EqualOldEntryStays", {{"A", 50}, {"B", 40}}, {{"B", 40}}, {{"A", 50}, {"B", 40}}},
    {"LowerOldEntryLeavesAndTheRestCloseUp",
     {{"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}},
     {{"D", 45}},
     {{"A", 50}, {"D", 45}, {"B", 40}, {"C", 30}}},
    {"ScoreZeroNeverEntersAListOfZeros", {{"A", 10}}, {{"B", 0}}, {{"A", 10}}},
    {"NegativeScoreFindsNoPlace", {}, {{"X", -5}}, {}},
    {"FullListDropsItsLastForANewName", fullList(), {{"X", 105}}, fullListWith(20, 11, {"X", 105})},
    {"FullListNewNameAtTheBottom", fullList(), {{"X", 15}}, fullListWith(20, 20, {"X", 15})},
    {"LastEntryMovesUpWithoutDroppingAnyone", fullList(), {{"N20", 105}}, fullListWith(20, 11, {"N20", 105})},
    {"SameNameTwiceKeepsTheHigherRubinBetter", {}, {{"Sam", 30}, {"Sam", 50}}, {{"Sam", 50}}},
    {"SameNameTwiceKeepsTheHigherGoldBetter", {}, {{"Sam", 50}, {"Sam", 30}}, {{"Sam", 50}}},
    {"SameNameTwiceEqualScoresOneEntry", {{"A", 40}}, {{"Sam", 30}, {"Sam", 30}}, {{"A", 40}, {"Sam", 30}}},
    {"CaseMakesADifferentName", {{"anna", 50}}, {{"Anna", 50}}, {{"anna", 50}, {"Anna", 50}}},
    {"LongNameIsCutTo16AndMatchesItsCutForm",
     {},
     {{"ABCDEFGHIJKLMNOPQRST", 10}, {"ABCDEFGHIJKLMNOPXY", 20}},
     {{"ABCDEFGHIJKLMNOP", 20}}},
    {"BothPlayersNew",
     {{"A", 100}, {"B", 10}},
     {{"Gold", 50}, {"Rubin", 60}},
     {{"A", 100}, {"Rubin", 60}, {"Gold", 50}, {"B", 10}}},
};

class MergeRule : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeRule, GivesTheExpectedTable) {
  const MergeCase& c = GetParam();
  BestList list = listOf(c.start);
  // The players go in one after the other, so the second meets a table that already holds the
  // first. That is how the cases with the same name twice test both orders.
  for (const auto& [name, score] : c.players) enterPlayer(list, name, score);
  EXPECT_EQ(rendered(list), rendered(listOf(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(BestList, MergeRule, ::testing::ValuesIn(mergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BestListDefault, IsABoxWithFourTextLinesThenDots) {
  const BestList list = defaultBestList();
  EXPECT_EQ(entryName(list[0]), "┌──────────────┐"_cp);
  EXPECT_EQ(entryName(list[5]), "└──────────────┘"_cp);
  for (int k = 1; k <= 4; ++k) {
    const std::string_view text = entryName(list[k]);
    // The sum below needs exactly 16 characters; with a longer text, 15 minus the last position
    // could wrap below zero.
    ASSERT_EQ(text.size(), 16u) << "entry " << k + 1;
    // Counts the blanks on both sides. A 13-character text at positions 1 to 13 has 1 on the left
    // and 15 - 13 = 2 on the right, which still passes as centred.
    const std::size_t left = text.find_first_not_of(' '), right = 15 - text.find_last_not_of(' ');
    // The values are unsigned, so the smaller is always taken from the larger.
    EXPECT_LE(left > right ? left - right : right - left, 1u) << "entry " << k + 1 << " is not centred";
  }
  for (int k = 6; k < 20; ++k) EXPECT_EQ(entryName(list[k]), "................");
  for (const BestListEntry& entry : list) EXPECT_EQ(entry.score, 0);
}

TEST(BestListDefault, FirstRunKeepsTheBoxAndDropsTwoDottedLines) {
  BestList list = defaultBestList();
  enterPlayer(list, "Anna", 120);
  enterPlayer(list, "Bert", 80);
  const BestList before = defaultBestList();
  std::vector<std::string> expected = {"Anna=120", "Bert=80"};
  // Two new entries leave room for 18 of the 20 old ones: the six lines of the box and 12 of the
  // 14 dotted lines.
  for (int k = 0; k < 18; ++k) expected.push_back(rendered(before)[k]);
  EXPECT_EQ(rendered(list), expected);

  // Scores of 0 do not beat the default entries, which have 0 as well, so the table stays as it
  // was.
  BestList zeros = defaultBestList();
  enterPlayer(zeros, "Anna", 0);
  enterPlayer(zeros, "Bert", 0);
  EXPECT_EQ(rendered(zeros), rendered(before));
}

TEST(BestListBytes, AreLengthNameAndLittleEndianScorePerEntry) {
  BestList list = defaultBestList();
  setEntry(list[0], "Anna", 120);
  setEntry(list[1], "Müller"_cp, 0x01020304);
  setEntry(list[2], "ABCDEFGHIJKLMNOP", -2);
  const std::string bytes = encodeBestList(list);
  ASSERT_EQ(bytes.size(), 420u);
  // The literal is split because the A of Anna is a hex digit and would be read as part of \x04.
  // The explicit length 5 leaves out the terminating zero. 5 bytes, 12 of padding and 4 of score
  // make 21, and 120 is 0x78, lowest byte first.
  EXPECT_EQ(bytes.substr(0, 21), std::string("\x04"
                                             "Anna",
                                             5) +
                                     std::string(12, '\0') + std::string("\x78\0\0\0", 4));
  // In code page 437 the ü is the single byte 0x81, so the length is 6 and 10 bytes of padding
  // follow.
  EXPECT_EQ(bytes.substr(21, 21), std::string("\x06"
                                              "M\x81ller",
                                              7) +
                                      std::string(10, '\0') + std::string("\x04\x03\x02\x01", 4));
  // A name of 16 leaves no padding, and -2 is stored in two's complement as 0xFFFFFFFE, so FE
  // comes first.
  EXPECT_EQ(bytes.substr(42, 21),
            "\x10"
            "ABCDEFGHIJKLMNOP"
            "\xFE\xFF\xFF\xFF");
  EXPECT_EQ(bytes.substr(5 * 21, 17), "\x10" + std::string("└──────────────┘"_cp));
  // The last entry starts at 19 * 21 = 399, and its 21 bytes end the file at 420.
  EXPECT_EQ(bytes.substr(19 * 21),
            "\x10"
            "................" +
                std::string(4, '\0'));
  EXPECT_EQ(rendered(decodeBestList(bytes)), rendered(list));
}

TEST(BestListBytes, DamagedLengthByteNeverGivesMoreThan16Characters) {
  std::string bytes = encodeBestList(listOf({{"Anna", 7}}));
  // The length byte now claims 200 characters, though the name field holds only Anna and 12 zero
  // bytes.
  bytes[0] = static_cast<char>(200);
  const BestList list = decodeBestList(bytes);
  // The length is capped at the field's 16 bytes, so the padding becomes part of the name. The
  // score is still read from its fixed place, and encoding the list again writes 16 as the length.
  EXPECT_EQ(entryName(list[0]), std::string("Anna") + std::string(12, '\0'));
  EXPECT_EQ(list[0].score, 7);
  EXPECT_EQ(static_cast<std::uint8_t>(encodeBestList(list)[0]), 16);
}

}  // namespace
}  // namespace game
