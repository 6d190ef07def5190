// The speaker effects of a move. Both sweeps leave the speaker sounding; the caller silences it.
#pragma once
#include <cstdint>

#include "console/console.h"

namespace game {

void playPlacementSweep(console::Console& con);         // rising, in steps of 4 Hz
void playBurstSweep(console::Console& con);             // falling, in steps of 1 Hz
void toneStep(console::Console& con, std::uint16_t n);  // 40 x n Hz for 1 ms, then left on

}  // namespace game
