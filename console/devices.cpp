/*
 * Changes the key queue, mouse state and speaker timeline; a press is kept both as held and as
 * unread, so a click finished between two reads still shows in the next.
 */
#include "console/devices.h"

#include "console/console.h"

namespace console {

void pushKey(KeyQueue& q, std::uint8_t code) { q.codes.push_back(code); }

void pushExtendedKey(KeyQueue& q, std::uint8_t scanCode) {
  q.codes.push_back(0);
  q.codes.push_back(scanCode);
}

void mousePress(MouseDriver& m, int mask) {
  m.buttonsHeld |= mask;
  m.buttonsSinceRead |= mask;
}

void mouseRelease(MouseDriver& m, int mask) { m.buttonsHeld &= ~mask; }

int mouseUnitsPerColumn(int mode) { return mode == mode40x25 ? 16 : 8; }

void mouseMoveToCell(MouseDriver& m, int mode, int column, int row) {
  m.x = (column - 1) * mouseUnitsPerColumn(mode);
  m.y = (row - 1) * mouseUnitsPerRow;
}

int mouseButtonsForRead(MouseDriver& m) {
  int buttons = m.buttonsHeld | m.buttonsSinceRead;
  m.buttonsSinceRead = 0;
  return buttons;
}

void recordSpeakerChange(Speaker& s, std::uint64_t time_us, std::uint32_t frequency_hz) {
  s.frequency_hz = frequency_hz;
  // Drops the older half at once, so the costly shift is rare: with a limit of 1000, 500 entries
  // stay.
  if (s.timeline.size() >= s.retainLimit) s.timeline.erase(s.timeline.begin(), s.timeline.begin() + s.retainLimit / 2);
  s.timeline.push_back({time_us, frequency_hz});
}

}  // namespace console
