#include "game/screens/advert_page.h"

#include <string>

#include "game/screens/advert_texts.h"
#include "game/screens/playing_screen.h"

namespace game {

namespace {

constexpr std::int32_t shortestRunForAPage_s = 120;

// Whole seconds since midnight; a run that passed midnight ends "before" it started and shows no page.
bool runWasLongEnough(std::int32_t startSeconds, const ClockReading& end) {
  const std::int32_t endSeconds = console::secondsOfDay({end.hour, end.minute, end.second, end.hundredth});
  return endSeconds >= startSeconds + shortestRunForAPage_s;
}

void writeRightAligned(console::Console& con, std::string_view text, int endColumn) {
  console::write(con, std::string(static_cast<std::size_t>(endColumn) - text.size(), ' '));
  console::writeLine(con, text);
}

}  // namespace

void showAdvertPage(Game& g) {
  if (!runWasLongEnough(g.state.startSeconds, g.state.endClock)) return;
  restoreStartScreen(g);  // the page is shown in the mode and colours found at start
  console::randomize(g.con);
  const int pageNumber = console::random(g.con, advertPageCount) + 1;
  for (std::string_view line : advertPages[static_cast<std::size_t>(pageNumber - 1)]) console::writeLine(g.con, line);
  console::writeLine(g.con);
  console::writeLine(g.con, advertInformationLine);
  console::writeLine(g.con);
  for (std::string_view line : makerAddress) writeRightAligned(g.con, line, addressEndColumn);
  // Only a key pressed while the page is on the screen ends it.
  console::discardTypedAheadKeys(g.con);
  console::readKey(g.con);
  console::discardTypedAheadKeys(g.con);
}

}  // namespace game
