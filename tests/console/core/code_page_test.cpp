// Code page 437: the literals of the source and the way to and from UTF-8.
#include <gtest/gtest.h>

#include "console/core/cp437.h"

using namespace console;
using namespace console::literals;

namespace {

TEST(CodePage, LiteralsAndRoundTripsThroughUtf8) {
  EXPECT_EQ("UNGÜLTIG!"_cp, std::string_view("UNG\x9ALTIG!"));
  EXPECT_EQ("ß╔═╗░"_cp, std::string_view("\xE1\xC9\xCD\xBB\xB0"));
  std::string all;
  for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(utf8ToCp437(cp437ToUtf8(all)), all);
  EXPECT_EQ(cp437ToUtf8(std::string(1, '\0')), " ");  // 00h shows as a blank
  EXPECT_EQ(cp437ToUtf8("\x1b\x07\x0d"), "←•♪");      // no byte reaches the terminal as a control
  EXPECT_EQ(utf8ToCp437("a€b"), "a?b");
  EXPECT_EQ(utf8ToCp437("a€b", 0), "ab");
  EXPECT_EQ(utf8ToCp437("\xC3"), "?");  // cut-off sequence
}

}  // namespace
