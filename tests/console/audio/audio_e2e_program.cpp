// A short piece on the speaker through the real console, for the sound device test: a steady
// tone, a pause, a falling sweep. It reports how long the tone and the sweep took on the
// machine's clock and whether that clock ever went back.
#include <string>

#include "console/backends/audio/speaker_audio.h"
#include "console/console_state.h"

namespace {

std::uint64_t lastChange_us(console::Console& con) { return con.speaker.timeline.back().time_us; }

}  // namespace

int main(int argc, char** argv) {
  console::Console con;
  console::start(con, argc, argv, console::Presentation::lineOriented, &console::speakerAudio());
  console::delay(con, 50);
  console::sound(con, 1000);
  std::uint64_t toneStart_us = lastChange_us(con);
  console::delay(con, 300);
  console::noSound(con);
  std::uint64_t tone_us = lastChange_us(con) - toneStart_us;
  console::delay(con, 200);
  std::size_t sweepStart = con.speaker.timeline.size();
  for (int f = 8999; f >= 2000; --f) console::sound(con, f);
  console::noSound(con);
  const auto& timeline = con.speaker.timeline;
  bool forward = true;
  for (std::size_t i = sweepStart + 1; i < timeline.size(); ++i)
    forward = forward && timeline[i].time_us >= timeline[i - 1].time_us;
  console::writeLine(con, "tone_us " + std::to_string(tone_us) + " sweep_us " +
                              std::to_string(lastChange_us(con) - timeline[sweepStart].time_us) +
                              (forward ? " forward" : " backward"));
  console::delay(con, 300);  // what is heard runs a little behind
  return console::finishProgram(con, 0);
}
