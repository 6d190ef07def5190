// Keyboard queue, mouse driver state and speaker timeline of the emulated machine. Pure: no I/O.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

namespace console {

// BIOS-style queue of key codes; an extended key is stored as 0 followed by its scan code.
struct KeyQueue {
  std::deque<std::uint8_t> codes;
};
void pushKey(KeyQueue& queue, std::uint8_t code);
void pushExtendedKey(KeyQueue& queue, std::uint8_t scanCode);

// INT 33h-style mouse driver state. A press released before the program's next read still shows
// as held to the reads of that one pass (until the program waits again), so no click is lost,
// even when a pass looks at each button with a read of its own.
struct MouseDriver {
  bool present = false;
  bool pointerVisible = false;
  int buttonsHeld = 0;
  int buttonsSinceRead = 0;                // pressed at some moment since the last read
  std::uint64_t latchShownInPass = ~0ull;  // the pass in which the latched presses were first read
  int x = 0, y = 0;                        // driver units
  std::uint64_t lastRead_us = ~0ull;       // machine time of the program's last read of the buttons
};
// The terminal reports the mouse while the pointer shows or the program has read the buttons this
// recently; otherwise clicks are the terminal's own (selecting text).
constexpr std::uint64_t mouseInUseAfterRead_us = 1'000'000;
bool mouseInUse(const MouseDriver& mouse, std::uint64_t now_us);
void mousePress(MouseDriver& mouse, int buttonMask);
void mouseRelease(MouseDriver& mouse, int buttonMask);
void mouseMoveToCell(MouseDriver& mouse, int mode, int column, int row);  // 1-based text cell
// Held, or pressed since the pass before; `pass` counts the program's waits.
int mouseButtonsForRead(MouseDriver& mouse, std::uint64_t pass);
int mouseUnitsPerColumn(int mode);
constexpr int mouseUnitsPerRow = 8;

// Every change of the speaker: when it happened on the machine's clock and the tone from then on.
struct SpeakerChange {
  std::uint64_t time_us;
  std::uint32_t frequency_hz;  // 0 = silent
  bool operator==(const SpeakerChange&) const = default;
};
// What one change of the frequency costs the program on the emulated machine, so sweeps have a length.
constexpr std::uint64_t speakerChangeCost_us = 10;
// What writing to the screen costs a full-screen program, so that a loop that only counts and
// shows runs about as long as on a PC of the time: a character through the console output
// (cursor, window and attribute bookkeeping of a 286 or 386) and a word stored straight into
// screen memory.
constexpr std::uint64_t teletypeCharacterCost_us = 10;
constexpr std::uint64_t screenCellStoreCost_us = 1;
struct Speaker {
  std::uint32_t frequency_hz = 0;
  std::vector<SpeakerChange> timeline;
  std::size_t retainLimit = 1u << 20;  // oldest half is dropped past this when nobody drains it
};
void recordSpeakerChange(Speaker& speaker, std::uint64_t time_us, std::uint32_t frequency_hz);

// The scan code the keyboard BIOS gives for a key held with Alt (letters, digits, punctuation of
// the US layout, either case), 0 when there is none.
std::uint8_t altScanCode(unsigned char c);

}  // namespace console
