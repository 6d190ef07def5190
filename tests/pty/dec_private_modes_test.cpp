/*
 * Table-driven tests that run lastDecPrivateModes on literal output strings and compare the whole
 * returned map, so an unexpected extra mode fails a case as surely as a missing one.
 */
#include "tests/pty/dec_private_modes.h"

#include <gtest/gtest.h>

namespace ptytest {
namespace {

struct ModeCase {
  const char* name;
  std::string_view output;
  std::map<int, bool> expected;
};

TEST(DecPrivateModes, KeepsTheLastStateOfEveryMode) {
  // The full reset literal is split after \x1b because a hex escape would otherwise take the c as
  // another digit.
  const ModeCase cases[] = {
      {"nothing", "plain text\r\n", {}},
      {"set and reset", "\x1b[?1049h\x1b[?25l", {{1049, true}, {25, false}}},
      {"lists and later changes", "\x1b[?1000;1006hX\x1b[?1000l", {{1000, false}, {1006, true}}},
      {"full reset forgets",
       "\x1b[?2004h\x1b"
       "c\x1b[?1004h",
       {{1004, true}}},
      {"query is no change", "\x1b[?2026$p", {}},
      {"ANSI mode is not private", "\x1b[4h\x1b[1000h", {}},
      {"other private sequences", "\x1b[?6n\x1b[?u", {}},
      {"interrupted sequence", "\x1b[?1004\x1b[?25l", {{25, false}}},
      {"cut off at the end", "\x1b[?1000;10", {}},
      {"empty parameter is mode 0", "\x1b[?;1h", {{0, true}, {1, true}}},
  };
  for (const ModeCase& c : cases) EXPECT_EQ(lastDecPrivateModes(c.output), c.expected) << c.name;
}

}  // namespace
}  // namespace ptytest
