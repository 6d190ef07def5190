// A short piece on the speaker through the real console, for the sound device test: a steady
// tone, a pause, a falling sweep. It reports how long the tone and the sweep took on the
// machine's clock and whether that clock ever went back.
#include <string>

#include "console/console.h"
#include "console/machine.h"

namespace {

std::uint64_t lastChange_us() { return console::machine().speaker.timeline.back().time_us; }

}  // namespace

int main(int argc, char** argv) {
  console::start(argc, argv, console::Presentation::lineOriented);
  console::enableSpeakerAudio();
  console::delay(50);
  console::sound(1000);
  std::uint64_t toneStart_us = lastChange_us();
  console::delay(300);
  console::noSound();
  std::uint64_t tone_us = lastChange_us() - toneStart_us;
  console::delay(200);
  std::size_t sweepStart = console::machine().speaker.timeline.size();
  for (int f = 8999; f >= 2000; --f) console::sound(f);
  console::noSound();
  const auto& timeline = console::machine().speaker.timeline;
  bool forward = true;
  for (std::size_t i = sweepStart + 1; i < timeline.size(); ++i)
    forward = forward && timeline[i].time_us >= timeline[i - 1].time_us;
  console::writeLine("tone_us " + std::to_string(tone_us) + " sweep_us " +
                     std::to_string(lastChange_us() - timeline[sweepStart].time_us) + (forward ? " forward" : " backward"));
  console::delay(300);  // what is heard runs a little behind
  console::exitProgram(0);
}
