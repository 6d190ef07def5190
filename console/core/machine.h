// The emulated machine: screen memory, VGA, keyboard queue, mouse driver and speaker, with the
// bookkeeping of the program's waits that the frame timing needs. Pure: front ends read and
// fill it, the console's operations change it.
#pragma once
#include <cstdint>

#include "console/core/devices.h"
#include "console/core/screen.h"
#include "console/core/vga.h"

namespace console {

struct Machine {
  Screen screen;
  Vga vga;
  KeyQueue keys;
  MouseDriver mouse;
  Speaker speaker;
  std::uint8_t startAttribute = 0x07;
  bool inputEnded = false;
  // The retrace a wait reached stays in progress for further waits until the program looks at its
  // input again: next to a keyboard poll the real retrace is short. So a loop that polls once per
  // pass runs one pass per frame, and waits in a row cost one frame.
  bool retraceReached = false;
  std::uint64_t retraceFrame = ~0ull;  // the frame whose retrace the program saw last
  std::uint64_t waits = 0;             // how often the program waited: the passes of its loops
  // A full-screen program's screen output takes time, as on the PC; a line-oriented program's
  // text goes to the terminal as fast as it takes it, so a progress line never slows the work.
  bool screenOutputCosts = true;

  Machine() {
    resetScreen(screen, mode80x25);
    loadTextModeDefaults(vga);
  }
};

}  // namespace console
