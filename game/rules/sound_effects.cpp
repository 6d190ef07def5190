#include "game/rules/sound_effects.h"

#include "console/console.h"

namespace game {

// The steps follow one another with no wait: the speaker's own speed sets the sweep's length.
void playPlacementSweep() {
  const int end = console::random(2000) + 1000;
  const int start = console::random(400) + 400;
  for (int f = start; f <= end; ++f) console::sound(4 * f);
}

void playBurstSweep() {
  const int end = console::random(4000) + 2000;
  const int start = console::random(1000) + 8000;
  for (int f = start; f >= end; --f) console::sound(f);
}

void toneStep(std::uint16_t n) {
  console::sound(40 * n);
  console::delay(1);
}

}  // namespace game
