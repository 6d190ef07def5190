#include "game/screens/advert_page.h"

#include <string>

#include "console/console.h"
#include "game/rules/game_state.h"
#include "game/rules/mouse.h"
#include "game/screens/advert_texts.h"

namespace game {

namespace {

constexpr std::int32_t shortestRunForAPage_s = 120;

// Whole seconds since midnight; a run that passed midnight ends "before" it started and shows no page.
bool runWasLongEnough(std::int32_t startSeconds, const ClockReading& end) {
  const std::int32_t endSeconds = end.hour * 3600 + end.minute * 60 + end.second;
  return endSeconds >= startSeconds + shortestRunForAPage_s;
}

// The first five steps of the way out: the page is shown in the mode and colours found at start.
void restoreStartScreen() {
  mouseHideCursor();
  console::noSound();
  console::setMode(gameState.savedVideoMode);
  console::textAttr(console::startAttribute());
  console::clrScr();
}

void discardWaitingKeys() {
  while (console::keyPressed() && !console::inputEnded()) console::readKey();
}

void writeRightAligned(std::string_view text, int endColumn) {
  console::write(std::string(static_cast<std::size_t>(endColumn) - text.size(), ' '));
  console::writeLine(text);
}

}  // namespace

void showAdvertPage() {
  if (!runWasLongEnough(gameState.startSeconds, gameState.endClock)) return;
  restoreStartScreen();
  console::randomize();
  const int pageNumber = console::random(advertPageCount) + 1;
  for (std::string_view line : advertPages[static_cast<std::size_t>(pageNumber - 1)]) console::writeLine(line);
  console::writeLine();
  console::writeLine(advertInformationLine);
  console::writeLine();
  for (std::string_view line : makerAddress) writeRightAligned(line, addressEndColumn);
  // Only a key pressed while the page is on the screen ends it.
  discardWaitingKeys();
  console::readKey();
  discardWaitingKeys();
}

}  // namespace game
