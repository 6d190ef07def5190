// The title screen in a child process: its layout, the keys that close it, and Escape.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/testing/headless.h"
#include "game/screens/advert_texts.h"
#include "game/screens/title_screen.h"
#include "screens_test_support.h"

namespace game {
namespace {

using namespace console::literals;
using console::headless::rowText;
using testing::playInChild;

constexpr int titleReturned = 5, keyLeftWaiting = 6;

// Shows the title as the start-up does and says by its exit code how the title ended.
int titleOnlyMain(console::Console&, int, char**) {
  console::setMode(con, console::mode80x25);  // the child inherits whatever screen an earlier test left
  return playInChild([](Game& g) {
    g.state.savedVideoMode = static_cast<std::uint16_t>(console::readMode(g.con));
    showTitleScreen(g);
    return console::keyPressed(g.con) ? keyLeftWaiting : titleReturned;
  });
}

console::headless::Result runTitle(const console::headless::Script& script) {
  console::headless::Options nobodyAtTheKeyboardAfterwards;
  nobodyAtTheKeyboardAfterwards.endInputWhenScriptDone = false;
  return console::headless::runProgram(con, titleOnlyMain, {}, script, nobodyAtTheKeyboardAfterwards);
}

struct KeyCase {
  const char* name;
  std::string keys;
};

const KeyCase closingKeys[] = {
    {"Letter", "x"},
    {"Enter", "\r"},
    {"FunctionKey", std::string("\0\x3B", 2)},
    {"CursorKey", std::string("\0\x48", 2)},
    {"EscapeTypedAfterAnotherKey", "x\x1B"},
};

class TitleClosingKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TitleClosingKey, ClosesTheTitleAndLeavesNoKeyWaiting) {
  const auto result = runTitle(console::headless::Script{}.after(1000).keys(GetParam().keys));
  EXPECT_EQ(result.exitCode, titleReturned);
}

INSTANTIATE_TEST_SUITE_P(Title, TitleClosingKey, ::testing::ValuesIn(closingKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Title, EscapeEndsTheProgram) {
  const auto result = runTitle(console::headless::Script{}.after(1000).capture("title").key(27));
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_EQ(result.captures.size(), 1u);
  EXPECT_TRUE(console::headless::shows(result.captures[0], "Klaxenbürgel"_cp));
}

// Title in column 33, empty rows between the blocks, rules paragraphs indented by three blanks
// and continued by one, nothing beyond column 75, our address ending in column 47.
TEST(Title, LayoutInTheStartMode) {
  const auto result = runTitle(console::headless::Script{}.after(1000).capture("title").key('x'));
  ASSERT_EQ(result.exitCode, titleReturned);
  ASSERT_EQ(result.captures.size(), 1u);
  const console::headless::Snapshot& s = result.captures[0];
  EXPECT_EQ(s.mode, console::mode80x25);
  EXPECT_EQ(rowText(s, 1).substr(0, 44), std::string(32, ' ') + std::string("Klaxenbürgel"_cp));
  const auto trimmed = [&](int row) {
    const std::string text = rowText(s, row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  for (int row : {2, 5, 12, 16, 19, 21, 25}) EXPECT_EQ(trimmed(row), "") << "row " << row;
  for (int row : {3, 4, 20}) EXPECT_NE(trimmed(row), "") << "row " << row;
  for (int row : {6, 13, 17}) EXPECT_EQ(trimmed(row).find_first_not_of(' '), 3u) << "row " << row;
  for (int row : {7, 8, 9, 10, 11, 14, 15, 18}) EXPECT_EQ(trimmed(row).find_first_not_of(' '), 1u) << "row " << row;
  for (int row = 1; row <= 25; ++row) EXPECT_LE(trimmed(row).size(), 75u) << "row " << row;
  for (int row = 22; row <= 24; ++row)
    EXPECT_EQ(rowText(s, row).substr(0, 47), std::string(31, ' ') + std::string(makerAddress[row - 22]));
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(console::headless::cellOf(s, column, 6).attribute, 0x07) << "the start colours were changed";
}

}  // namespace
}  // namespace game
