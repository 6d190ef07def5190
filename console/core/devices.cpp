/*
 * Updates the key queue, mouse state and speaker timeline in place; the caller supplies times and
 * pass numbers, as no clock is read here. A mouse press enters both a held mask and a latched
 * mask, a release clears only the held one, and the button read retires the latch once a later
 * pass asks.
 */
#include "console/core/devices.h"

#include <string_view>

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
  // Cells count from 1 and driver units from 0, so column 10, row 5 in 40-column mode gives x = 9
  // * 16 = 144 and y = 32.
  m.x = (column - 1) * mouseUnitsPerColumn(mode);
  m.y = (row - 1) * mouseUnitsPerRow;
}

int mouseButtonsForRead(MouseDriver& m, std::uint64_t pass) {
  // A latch first read in pass 7 still answers further reads in pass 7 and is dropped by a read in
  // pass 8. This test comes before the stamping below, where ~0 means not yet read.
  if (m.buttonsSinceRead && m.latchShownInPass != ~0ull && m.latchShownInPass != pass) m.buttonsSinceRead = 0;
  if (m.buttonsSinceRead && m.latchShownInPass == ~0ull) m.latchShownInPass = pass;
  if (!m.buttonsSinceRead) m.latchShownInPass = ~0ull;
  return m.buttonsHeld | m.buttonsSinceRead;
}

void recordSpeakerChange(Speaker& s, std::uint64_t time_us, std::uint32_t frequency_hz) {
  s.frequency_hz = frequency_hz;
  // Dropping half at once keeps the costly shift of the vector rare.
  if (s.timeline.size() >= s.retainLimit) s.timeline.erase(s.timeline.begin(), s.timeline.begin() + s.retainLimit / 2);
  s.timeline.push_back({time_us, frequency_hz});
}

bool mouseInUse(const MouseDriver& m, std::uint64_t now_us) {
  if (!m.present) return false;
  return m.pointerVisible || (m.lastRead_us != ~0ull && now_us - m.lastRead_us < mouseInUseAfterRead_us);
}

std::uint8_t altScanCode(unsigned char c) {
  static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t rowStarts[] = {0x10, 0x1E, 0x2C};
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  for (int r = 0; r < 3; ++r) {
    // Codes run on along a keyboard row: 's', at index 1 of the second row, gives 1Eh + 1 = 1Fh.
    std::size_t at = rows[r].find(static_cast<char>(c));
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(rowStarts[r] + at);
  }
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(0x78 + (c - '1'));
  switch (c) {
    case '0':
      return 0x81;
    case '-':
      return 0x82;
    case '=':
      return 0x83;
    case '[':
      return 0x1A;
    case ']':
      return 0x1B;
    case ';':
      return 0x27;
    case '\'':
      return 0x28;
    case '`':
      return 0x29;
    case '\\':
      return 0x2B;
    case ',':
      return 0x33;
    case '.':
      return 0x34;
    case '/':
      return 0x35;
    case '\r':
      return 0x1C;
    case '\t':
      return 0xA5;
    case 0x7F:
    case 0x08:
      return 0x0E;
    default:
      return 0;
  }
}

}  // namespace console
