// The speaker effects of a move. Both sweeps leave the speaker sounding; the caller silences it.
#pragma once
#include <cstdint>

namespace game {

void playPlacementSweep();  // rising, in steps of 4 Hz
void playBurstSweep();      // falling, in steps of 1 Hz
void toneStep(std::uint16_t n);  // 40 x n Hz for 1 ms, then left on

}  // namespace game
