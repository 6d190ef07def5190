// The closing page: the two-minute rule, the page in the start mode, its keys, the texts' shape
// and how often each page comes up.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/console.h"
#include "console/console_state.h"
#include "console/testing/headless.h"
#include "game/screens/advert_page.h"
#include "game/screens/advert_texts.h"
#include "screens_test_support.h"

namespace game {
namespace {

using console::headless::rowText;

// Seconds since midnight, the unit of gameState.startSeconds. secondsOf(18, 13, 0) gives 65580,
// already more than 16 bits hold.
constexpr std::int32_t secondsOf(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }

// The playing screen with a marker, a key typed ahead, and another one five seconds later.
class AdvertPage : public ::testing::Test {
 protected:
  // The space is waiting from the start and the 'y' comes 5000 ms later on the simulated clock, so
  // a test can tell which of the two ended the page. The keyboard stays open after both.
  void start(long long clock_ms = 12LL * 3600 * 1000) {
    console::headless::Options options;
    options.startMillisecondsOfDay = clock_ms;
    options.endInputWhenScriptDone = false;
    console::headless::install(con, console::headless::Script{}.key(' ').after(5000).key('y'), options);
    testing::freshRun();
    testing::usePlayingColours(gameState);
    gameState.savedVideoMode = console::mode80x25;
    // pageShown() knows the page by the 80-column mode alone, so a test has to start in another
    // one.
    console::setMode(con, console::mode40x25);
    console::write(con, "marker");
  }
  bool pageShown() { return console::readMode(con) == console::mode80x25; }
};

struct RunCase {
  const char* name;
  std::int32_t startSeconds;
  ClockReading end;
  bool shown;
};

// The end reads as hour, minute, second, hundredths. From 12:00:00 (43200) to 12:01:59.99 is
// 119.99 s and too short; 23:57:59 (86279) to 23:59:59 (86399) is exactly 120 s and counts. Past
// midnight the end is the smaller number: 85800 to 1800 gives a negative difference, so no page
// comes although 40 minutes went by.
const RunCase runCases[] = {
    {"OneHundredredthShortOfTwoMinutes", secondsOf(12, 0, 0), {12, 1, 59, 99}, false},
    {"ExactlyTwoMinutes", secondsOf(12, 0, 0), {12, 2, 0, 0}, true},
    {"LateEveningBeyond16BitSeconds", secondsOf(18, 13, 0), {18, 15, 0, 0}, true},
    {"LateEveningTooShort", secondsOf(23, 58, 1), {23, 59, 59, 99}, false},
    {"LastTwoMinutesOfTheDay", secondsOf(23, 57, 59), {23, 59, 59, 0}, true},
    {"PassingMidnightShowsNoPage", secondsOf(23, 50, 0), {0, 30, 0, 0}, false},
    {"StartAtMidnight", 0, {0, 2, 0, 0}, true},
};

class AdvertTwoMinuteRule : public AdvertPage, public ::testing::WithParamInterface<RunCase> {};

TEST_P(AdvertTwoMinuteRule, DecidesWhetherThePageIsShown) {
  const RunCase& c = GetParam();
  start();
  gameState.startSeconds = c.startSeconds;
  gameState.endClock = c.end;
  showAdvertPage(testGame());
  EXPECT_EQ(pageShown(), c.shown);
  // Without a page the call must leave no trace: the marker still stands on the screen and the
  // space typed ahead still waits in the keyboard.
  if (!c.shown) {
    EXPECT_TRUE(console::headless::shows(console::headless::snapshot(con), "marker")) << "the screen was changed";
    EXPECT_TRUE(console::keyPressed(con)) << "a key was read";
  }
}

INSTANTIATE_TEST_SUITE_P(Advert, AdvertTwoMinuteRule, ::testing::ValuesIn(runCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Finds the page by its heading in row 1 and returns its number from 1, or 0 when no heading
// matches. starts_with is needed because rowText fills the row with blanks.
int shownPage(const console::headless::Snapshot& s) {
  for (int k = 0; k < advertPageCount; ++k)
    if (rowText(s, 1).starts_with(advertPages[static_cast<std::size_t>(k)][0])) return k + 1;
  return 0;
}

TEST_F(AdvertPage, PageInTheStartModeWaitsForAKeyPressedWhileItIsShown) {
  start();
  gameState.startSeconds = secondsOf(11, 0, 0);
  gameState.endClock = {12, 0, 0, 0};
  gameState.soundEffects = true;
  // A tone is left sounding so that the speaker check at the end proves the page switched it off.
  console::sound(con, 440);
  showAdvertPage(testGame());

  const console::headless::Snapshot s = console::headless::snapshot(con);
  EXPECT_GE(console::millisecondsOfDay(con), 12LL * 3600 * 1000 + 5000) << "the key typed ahead ended the page";
  EXPECT_FALSE(console::keyPressed(con));
  EXPECT_EQ(s.mode, console::mode80x25);
  const int page = shownPage(s);
  ASSERT_NE(page, 0);
  const std::span<const std::string_view> lines = advertPages[static_cast<std::size_t>(page - 1)];
  const auto padded = [](std::string_view text) { return std::string(text) + std::string(80 - text.size(), ' '); };
  // A page of 17 lines ends in row 17; the information line then stands in row 19 and the address
  // starts in row 21, indented to column 32.
  int row = 1;
  for (std::string_view line : lines) EXPECT_EQ(rowText(s, row++), padded(line));
  EXPECT_EQ(rowText(s, row++), padded(""));
  EXPECT_EQ(rowText(s, row++), padded(advertInformationLine));
  EXPECT_EQ(rowText(s, row++), padded(""));
  for (std::string_view line : makerAddress)
    EXPECT_EQ(rowText(s, row++), padded(std::string(31, ' ') + std::string(line)));
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(console::headless::cellOf(s, column, 1).attribute, 0x07);
  EXPECT_EQ(con.speaker.frequency_hz, 0u) << "the speaker was left on";
}

TEST_F(AdvertPage, EachPageComesUpAboutEquallyOften) {
  // Slot 0 counts runs where no heading was recognised and must stay empty. With 110 runs for each
  // page the mean is 110, and 61 to 159 is accepted.
  std::array<int, advertPageCount + 1> count{};
  const int runs = 110 * advertPageCount;
  for (int run = 0; run < runs; ++run) {
    start(13LL * 3600 * 1000 + run * 1237LL);
    gameState.startSeconds = 0;
    gameState.endClock = {13, 0, 0, 0};
    showAdvertPage(testGame());
    ++count[static_cast<std::size_t>(shownPage(console::headless::snapshot(con)))];
  }
  EXPECT_EQ(count[0], 0);
  for (int page = 1; page <= advertPageCount; ++page) {
    EXPECT_GT(count[static_cast<std::size_t>(page)], 60) << "page " << page;
    EXPECT_LT(count[static_cast<std::size_t>(page)], 160) << "page " << page;
  }
}

// Heading with one blank, an empty line, paragraphs opened by three blanks and continued by one,
// single empty lines between them, at most 17 lines of 79 characters; the closing block's lines.
TEST(AdvertTexts, EveryPageHasTheSameShape) {
  for (int page = 1; page <= advertPageCount; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::span<const std::string_view> lines = advertPages[static_cast<std::size_t>(page - 1)];
    ASSERT_GE(lines.size(), 3u);
    EXPECT_LE(lines.size(), 17u);
    EXPECT_EQ(lines[0].find_first_not_of(' '), 1u);
    EXPECT_EQ(lines[1], "");
    EXPECT_NE(lines.back(), "");
    // The line at index 1 is empty, so the one at index 2 has to open a paragraph with three
    // blanks. Two empty lines in a row fail, and so does a line of blanks alone, since
    // find_first_not_of then returns npos.
    for (std::size_t i = 2; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 79u) << "line " << i + 1;
      if (lines[i].empty()) {
        EXPECT_NE(lines[i - 1], "") << "line " << i + 1;
        continue;
      }
      const std::size_t indent = lines[i - 1].empty() ? 3 : 1;
      EXPECT_EQ(lines[i].find_first_not_of(' '), indent) << "line " << i + 1;
    }
    EXPECT_LE(lines[0].size(), 79u);
  }
  EXPECT_LE(advertInformationLine.size(), 79u);
  for (std::string_view line : makerAddress) EXPECT_EQ(line.size(), 16u);
}

}  // namespace
}  // namespace game
