// What a front end provides to the console: a clock, input, a display and a sound output. The
// console drives them; a front end only implements these few interfaces (terminal, plain stream,
// a window, the headless one of the tests). All times are on the machine's clock, microseconds
// since start.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/core/machine.h"

namespace console {

// The time of the machine.
struct Clock {
  virtual ~Clock() = default;
  virtual std::uint64_t now_us() = 0;
  // Time the program spends without waiting (speaker changes, screen output). True when so much is
  // owed that it should be slept off now.
  virtual bool spend_us(std::uint64_t duration_us) = 0;
  // Sleeps off the time owed; false when nothing was owed.
  virtual bool settleOwedTime() = 0;
  // Milliseconds since midnight when the clock stood at 0.
  virtual long long startMillisecondsOfDay() = 0;
};

// Keys and mouse, taken into the machine's queues.
struct Input {
  virtual ~Input() = default;
  // Takes in what has arrived, without waiting.
  virtual void takeArrived(Machine& m) = 0;
  // Waits until input arrives, the clock reaches deadline_us (0: no deadline), a signal comes in
  // or the input ends for good, and takes the input in. May return early: callers loop.
  virtual void waitForInput(Machine& m, std::uint64_t deadline_us) = 0;
  virtual bool mousePresent() = 0;
  // True when the keys come from the file at `path` (opened again by name, or a pipe shared with it).
  virtual bool readsFromFile(const std::string& /*path*/) { return false; }
  // The program stops for a while (Ctrl-Z) and goes on.
  virtual void suspendInput() {}
  virtual void resumeInput() {}
  virtual void finishInput() {}
};

// Control characters of the teletype output, for displays that pass the text on as a stream.
enum class StreamControl { carriageReturn, lineFeed, backspace, clearToEndOfRow };

// Where the machine is seen.
struct Display {
  virtual ~Display() = default;
  // A moment the program would be seen waiting: show what changed. urgent = right now, unpaced.
  virtual void present(Machine& m, bool urgent) = 0;
  virtual bool supportsMode(int mode) = 0;
  // When the display wants to be shown again although the machine did not change (blinking, a
  // redraw held back by pacing); 0 = never.
  virtual std::uint64_t nextWakeUp_us(Machine&) { return 0; }
  // Teletype output as it happens.
  virtual void streamText(Machine&, std::string_view /*cp437*/) {}
  virtual void streamControl(Machine&, StreamControl) {}
  virtual void screenCleared(Machine&) {}
  virtual void modeChanged(Machine&) {}
  virtual void suspend(Machine&) {}
  virtual void resume(Machine&) {}
  virtual void resized(Machine&) {}
  // The program ends: give the screen back. Runs once.
  virtual void finish(Machine&, int /*exitCode*/) {}
};

// The speaker as sound. Gets every change of the speaker as it happens on the machine's clock.
struct AudioSink {
  virtual ~AudioSink() = default;
  virtual void speakerChanged(const SpeakerChange& change) = 0;
  // The program ends: stop sounding.
  virtual void close() {}
};

// The parts of one front end, owned by whoever made them. The audio sink is optional.
struct Frontend {
  Clock* clock = nullptr;
  Input* input = nullptr;
  Display* display = nullptr;
  AudioSink* audio = nullptr;
};

// A front end together with what it owns.
struct OwnedFrontend {
  virtual ~OwnedFrontend() = default;
  virtual Frontend parts() = 0;
};

enum class Presentation {
  lineOriented,  // stays on the terminal's normal screen, output lands in the scrollback
  fullScreen,    // takes the alternate screen, gives the user's screen back at exit
};

// What a front end on the process's descriptors is given.
struct DescriptorSetup {
  int inputFd = 0;
  int outputFd = 1;
  Presentation presentation = Presentation::lineOriented;
  int signalWakeUpFd = -1;  // readable when a signal came in: waits end on it
  std::uint8_t startAttribute = 0x07;
};

// The one place that chooses: the terminal front end when outputFd is a terminal, the plain
// stream otherwise.
std::unique_ptr<OwnedFrontend> chooseFrontend(const DescriptorSetup& setup);

}  // namespace console
