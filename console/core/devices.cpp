#include "console/core/devices.h"

#include "console/core/text_mode.h"

namespace console {

void pushKey(KeyQueue& q, std::uint8_t code) { q.codes.push_back(code); }

void pushExtendedKey(KeyQueue& q, std::uint8_t scanCode) {
  q.codes.push_back(0);
  q.codes.push_back(scanCode);
}

void mousePress(MouseDriver& m, int mask) {
  m.buttonsHeld |= mask;
  m.buttonsSinceRead |= mask;
  m.latchShownInPass = ~0ull;  // a new press is shown to the next pass afresh
}

void mouseRelease(MouseDriver& m, int mask) { m.buttonsHeld &= ~mask; }

int mouseUnitsPerColumn(int mode) { return mode == mode40x25 ? 16 : 8; }

void mouseMoveToCell(MouseDriver& m, int mode, int column, int row) {
  m.x = (column - 1) * mouseUnitsPerColumn(mode);
  m.y = (row - 1) * mouseUnitsPerRow;
}

int mouseButtonsForRead(MouseDriver& m, std::uint64_t pass) {
  if (m.buttonsSinceRead && m.latchShownInPass != ~0ull && m.latchShownInPass != pass) m.buttonsSinceRead = 0;
  if (m.buttonsSinceRead && m.latchShownInPass == ~0ull) m.latchShownInPass = pass;
  if (!m.buttonsSinceRead) m.latchShownInPass = ~0ull;
  return m.buttonsHeld | m.buttonsSinceRead;
}

void recordSpeakerChange(Speaker& s, std::uint64_t time_us, std::uint32_t frequency_hz) {
  s.frequency_hz = frequency_hz;
  if (s.timeline.size() >= s.retainLimit) s.timeline.erase(s.timeline.begin(), s.timeline.begin() + s.retainLimit / 2);
  s.timeline.push_back({time_us, frequency_hz});
}

bool mouseInUse(const MouseDriver& m, std::uint64_t now_us) {
  if (!m.present) return false;
  return m.pointerVisible || (m.lastRead_us != ~0ull && now_us - m.lastRead_us < mouseInUseAfterRead_us);
}

}  // namespace console
