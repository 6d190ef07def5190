#include "game/play/sound_effects.h"

namespace game {

// The steps follow one another with no wait: the speaker's own speed sets the sweep's length.
void playPlacementSweep(console::Console& con) {
  const int end = console::random(con, 2000) + 1000;
  const int start = console::random(con, 400) + 400;
  for (int f = start; f <= end; ++f) console::sound(con, 4 * f);
}

void playBurstSweep(console::Console& con) {
  const int end = console::random(con, 4000) + 2000;
  const int start = console::random(con, 1000) + 8000;
  for (int f = start; f >= end; --f) console::sound(con, f);
}

void toneStep(console::Console& con, std::uint16_t n) {
  console::sound(con, 40 * n);
  console::delay(con, 1);
}

}  // namespace game
