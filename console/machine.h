// The one emulated machine of the process and the interface of the backends that show it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices.h"
#include "console/screen.h"
#include "console/vga.h"

namespace console {

struct Machine;

// Where the machine is shown and where its input and time come from.
struct Backend {
  virtual ~Backend() = default;
  // The machine's clock, microseconds since start.
  virtual std::uint64_t now_us() = 0;
  // Time the program spends without waiting (speaker changes): owed and slept off in small lumps.
  virtual void spend_us(std::uint64_t duration_us) = 0;
  // Sleeps until time_us, taking in input meanwhile, never spinning.
  virtual void sleepUntil(Machine& m, std::uint64_t time_us) = 0;
  // Moves arrived input into the machine. With wait, blocks until input arrives or the input ends.
  virtual void pumpInput(Machine& m, bool wait) = 0;
  // A moment the program would be seen waiting: draw what changed. urgent = right now, unpaced.
  virtual void present(Machine& m, bool urgent) = 0;
  virtual bool supportsMode(int mode) = 0;
  virtual bool mousePresent() = 0;
  virtual long long startMillisecondsOfDay() = 0;
  // Teletype output as it happens, for backends that pass text through as a stream.
  virtual void streamText(Machine&, std::string_view /*cp437*/) {}
  virtual void streamControl(Machine&, char /* CR, LF, BS, or K for clear to end of row */) {}
  virtual void screenCleared(Machine&) {}
  virtual void modeChanged(Machine&) {}
  // The process ends: give everything back. Runs once.
  virtual void finish(Machine&, int /*exitCode*/) {}
};

struct Machine {
  Screen screen;
  Vga vga;
  KeyQueue keys;
  MouseDriver mouse;
  Speaker speaker;
  std::uint8_t startAttribute = 0x07;
  bool inputEnded = false;
  Backend* backend = nullptr;
  std::vector<std::string> words;
  std::vector<std::string> arguments;
  std::string programPath;
  std::vector<void (*)()> exitHooks;
  void (*breakHandler)() = nullptr;
  std::uint64_t randomState = 0x2545F4914F6CDD1Dull;
  bool finished = false;
  // The retrace a wait reached stays in progress for further waits until the program looks at its
  // input again: next to a keyboard poll the real retrace is short. So a loop that polls once per
  // pass runs one pass per frame, and waits in a row cost one frame.
  bool retraceReached = false;
  std::uint64_t retraceFrame = ~0ull;  // the frame whose retrace the program saw last
  std::uint64_t waits = 0;  // how often the program waited: the passes of its loops
  // A full-screen program's screen output takes time, as on the PC; a line-oriented program's
  // text goes to the terminal as fast as it takes it, so a progress line never slows the work.
  bool screenOutputCosts = true;
};

// The process-wide machine; a headless backend with a virtual clock until start() picks another.
Machine& machine();
void installBackend(Backend* backend);
Backend& defaultHeadlessBackend();

// Splits argv the way the DOS command tail was split: at every byte of 20h or below.
std::vector<std::string> splitCommandWords(int argc, char** argv);

// Signals that arrived are acted on at the next console call (break, suspend, termination).
void handlePendingSignals();

void installSignalHandler(int signal, void (*handler)(int), int flags = 0);

// Signal handlers also write a byte here, so a wait that began just before the signal wakes up.
int signalWakeUpFd();
void wakeUpFromSignalHandler();  // async-signal-safe

}  // namespace console
