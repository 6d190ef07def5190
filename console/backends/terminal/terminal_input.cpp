#include "console/backends/terminal/terminal_input.h"

#include <algorithm>
#include <array>

#include "console/core/cp437.h"
#include "console/core/devices.h"

namespace console {

namespace {

constexpr unsigned char escByte = 0x1B;
// Longest parameter part of a CSI or SS3 sequence kept; anything longer is garbage and swallowed.
constexpr std::size_t maxSequenceLength = 48;
constexpr int maxParameters = 8;
constexpr int parameterCap = 999999;
constexpr std::string_view pasteEnd = "\x1b[201~";

// Modifier bits of xterm's modifier parameter (parameter value - 1).
constexpr int shiftBit = 1, altBit = 2, ctrlBit = 4;

InputEvent plainKey(std::uint8_t code) {
  InputEvent e;
  e.code1 = code;
  return e;
}

InputEvent extendedKey(std::uint8_t scanCode) {
  InputEvent e;
  e.code2 = scanCode;
  e.extended = true;
  return e;
}

// ---- Keys with BIOS codes per modifier ------------------------------------------------------

enum class NamedKey {
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  up,
  down,
  left,
  right,
  home,
  end,
  pageUp,
  pageDown,
  insert,
  del
};

struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

// Indexed by NamedKey. Shift leaves the gray cursor block unchanged on a PC keyboard.
constexpr std::array<ScanCodes, 22> scanCodeTable = {{
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4B, 0x4B, 0x73, 0x9B}, {0x4D, 0x4D, 0x74, 0x9D},
    {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F}, {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1},
    {0x52, 0x52, 0x92, 0xA2}, {0x53, 0x53, 0x93, 0xA3},
}};

NamedKey functionKey(int index0) { return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + index0); }

// The keyboard BIOS looks at Alt first, then Ctrl, then Shift.
InputEvent namedKeyEvent(NamedKey key, int modifiers) {
  const ScanCodes& codes = scanCodeTable[static_cast<std::size_t>(key)];
  if (modifiers & altBit) return extendedKey(codes.alt);
  if (modifiers & ctrlBit) return extendedKey(codes.ctrl);
  if (modifiers & shiftBit) return extendedKey(codes.shift);
  return extendedKey(codes.plain);
}

// Modifier bits from xterm's parameter (1 = none); lock and super bits are ignored.
int modifierBits(int parameter) { return parameter > 1 ? (parameter - 1) & (shiftBit | altBit | ctrlBit) : 0; }

// A byte that stands for itself. NUL is Ctrl+@, which the BIOS reports as an extended key.
void emitControlOrAscii(InputDecoder& d, unsigned char c, std::vector<InputEvent>& out) {
  bool lineFeedOfCrLf = c == '\n' && d.afterCr;
  d.afterCr = c == '\r';
  if (lineFeedOfCrLf) return;
  if (c == 0)
    out.push_back(extendedKey(0x03));
  else if (c == 0x7F)
    out.push_back(plainKey(8));
  else if (c == '\n')
    out.push_back(plainKey(13));  // piped text and ICRNL end lines with LF
  else
    out.push_back(plainKey(c));
}

// A key given as a code point with modifiers (CSI u and xterm's modifyOtherKeys forms).
void emitCodePointKey(char32_t cp, int modifiers, std::vector<InputEvent>& out) {
  if (cp < 0x80) {
    auto c = static_cast<unsigned char>(cp);
    std::uint8_t altCode = (modifiers & altBit) ? altScanCode(c) : 0;
    if (altCode)
      out.push_back(extendedKey(altCode));
    else if (c == '\t' && (modifiers & shiftBit))
      out.push_back(extendedKey(0x0F));
    else if ((modifiers & ctrlBit) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
      out.push_back(plainKey(c & 0x1F));
    else if ((modifiers & shiftBit) && c >= 'a' && c <= 'z')
      out.push_back(plainKey(static_cast<std::uint8_t>(c - 32)));
    else if (c == 0x7F)
      out.push_back(plainKey(8));
    else if (c == 0)
      out.push_back(extendedKey(0x03));
    else
      out.push_back(plainKey(c));
    return;
  }
  int code = unicodeToCp437(cp);
  if (code >= 0x80) out.push_back(plainKey(static_cast<std::uint8_t>(code)));
}

// ---- UTF-8 ----------------------------------------------------------------------------------

// One UTF-8 character into its CP437 key; characters the code page lacks are dropped, and so are
// its line-drawing stand-ins for control codes, which would act as control keys.
std::size_t decodeUtf8(std::string_view b, bool atTimeout, std::vector<InputEvent>& out) {
  auto lead = static_cast<unsigned char>(b[0]);
  std::size_t extra;
  char32_t cp, minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07;
    minimum = 0x10000;
  } else
    return 1;
  for (std::size_t k = 1; k <= extra; ++k) {
    if (k >= b.size()) return atTimeout ? 1 : 0;
    auto next = static_cast<unsigned char>(b[k]);
    if ((next & 0xC0) != 0x80) return 1;
    cp = (cp << 6) | (next & 0x3F);
  }
  bool valid = cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  if (valid) emitCodePointKey(cp, 0, out);
  return 1 + extra;
}

// ---- CSI and SS3 ----------------------------------------------------------------------------

struct Parameters {
  std::array<int, maxParameters> values{};
  int count = 0;
  char marker = 0;            // private marker '<' '=' '>' '?' in front of the numbers
  bool intermediate = false;  // bytes 20h-2Fh, which no key we know uses
  int at(int i, int fallback) const { return i >= 0 && i < count ? values[static_cast<std::size_t>(i)] : fallback; }
};

// Numbers separated by ';'; a ':' starts sub-parameters, which are skipped.
Parameters parseParameters(std::string_view body) {
  Parameters p;
  if (!body.empty() && body[0] >= '<' && body[0] <= '?') {
    p.marker = body[0];
    body.remove_prefix(1);
  }
  if (body.empty()) return p;
  int value = 0;
  bool inSubParameter = false;
  p.count = 1;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      if (!inSubParameter) value = std::min(parameterCap, value * 10 + (c - '0'));
    } else if (c == ';') {
      if (p.count <= maxParameters) p.values[static_cast<std::size_t>(p.count - 1)] = value;
      ++p.count;
      value = 0;
      inSubParameter = false;
    } else if (c == ':') {
      inSubParameter = true;
    } else if (c >= 0x20 && c <= 0x2F) {
      p.intermediate = true;
    }
  }
  if (p.count <= maxParameters) p.values[static_cast<std::size_t>(p.count - 1)] = value;
  p.count = std::min(p.count, maxParameters);
  return p;
}

void emitMouse(const Parameters& p, char final, std::vector<InputEvent>& out) {
  if (p.count != 3) return;
  int code = p.values[0];
  if (code & (64 | 128)) return;  // wheel and extra buttons
  InputEvent e;
  e.kind = InputEvent::Kind::mouse;
  e.button = code & 3;
  e.motion = (code & 32) != 0;
  e.pressed = final == 'M' && e.button != 3;
  e.column = p.values[1];
  e.row = p.values[2];
  if ((e.button == 3 && !e.motion) || e.column < 1 || e.row < 1) return;
  out.push_back(e);
}

// The keys of the CSI n ~ family (also rxvt's $ ^ @ endings).
bool tildeKey(int number, NamedKey& key) {
  switch (number) {
    case 1:
    case 7:
      key = NamedKey::home;
      return true;
    case 2:
      key = NamedKey::insert;
      return true;
    case 3:
      key = NamedKey::del;
      return true;
    case 4:
    case 8:
      key = NamedKey::end;
      return true;
    case 5:
      key = NamedKey::pageUp;
      return true;
    case 6:
      key = NamedKey::pageDown;
      return true;
    case 23:
      key = NamedKey::f11;
      return true;
    case 24:
      key = NamedKey::f12;
      return true;
    default:
      break;
  }
  if (number >= 11 && number <= 15) {
    key = functionKey(number - 11);
    return true;
  }
  if (number >= 17 && number <= 21) {
    key = functionKey(number - 17 + 5);
    return true;
  }
  return false;
}

void emitTildeSequence(InputDecoder& d, const Parameters& p, char final, std::vector<InputEvent>& out) {
  int number = p.at(0, 0);
  if (final == '~') {
    if (number == 200) {
      d.inPaste = true;
      return;
    }
    if (number == 27 && p.count >= 3) {
      emitCodePointKey(static_cast<char32_t>(p.values[2]), modifierBits(p.at(1, 1)), out);
      return;
    }
  }
  int modifiers = final == '$'   ? shiftBit
                  : final == '^' ? ctrlBit
                  : final == '@' ? (ctrlBit | shiftBit)
                                 : modifierBits(p.at(1, 1));
  NamedKey key;
  if (tildeKey(number, key)) out.push_back(namedKeyEvent(key, modifiers));
}

// A cursor or function key named by the final byte of CSI or SS3; false for other final bytes.
bool finalByteKey(char final, NamedKey& key) {
  switch (final) {
    case 'A':
      key = NamedKey::up;
      return true;
    case 'B':
      key = NamedKey::down;
      return true;
    case 'C':
      key = NamedKey::right;
      return true;
    case 'D':
      key = NamedKey::left;
      return true;
    case 'H':
      key = NamedKey::home;
      return true;
    case 'F':
      key = NamedKey::end;
      return true;
    case 'P':
      key = NamedKey::f1;
      return true;
    case 'Q':
      key = NamedKey::f2;
      return true;
    case 'R':
      key = NamedKey::f3;
      return true;
    case 'S':
      key = NamedKey::f4;
      return true;
    default:
      return false;
  }
}

// rxvt's lower-case cursor finals: shifted after CSI, with Ctrl after SS3.
bool rxvtCursorKey(char final, NamedKey& key) {
  switch (final) {
    case 'a':
      key = NamedKey::up;
      return true;
    case 'b':
      key = NamedKey::down;
      return true;
    case 'c':
      key = NamedKey::right;
      return true;
    case 'd':
      key = NamedKey::left;
      return true;
    default:
      return false;
  }
}

void interpretCsi(InputDecoder& d, std::string_view body, char final, std::vector<InputEvent>& out) {
  Parameters p = parseParameters(body);
  if (p.marker == '<' && (final == 'M' || final == 'm')) {
    emitMouse(p, final, out);
    return;
  }
  if (p.marker || p.intermediate) return;
  NamedKey key;
  if (finalByteKey(final, key)) {
    out.push_back(namedKeyEvent(key, modifierBits(p.at(1, 1))));
    return;
  }
  if (rxvtCursorKey(final, key)) {
    out.push_back(namedKeyEvent(key, shiftBit));
    return;
  }
  switch (final) {
    case '~':
    case '$':
    case '^':
    case '@':
      emitTildeSequence(d, p, final, out);
      return;
    case 'Z':
      out.push_back(extendedKey(0x0F));
      return;
    case 'u':
      if (p.count >= 1) emitCodePointKey(static_cast<char32_t>(p.values[0]), modifierBits(p.at(1, 1)), out);
      return;
    case 'I':
    case 'O':
      if (p.count == 0) {
        InputEvent e;
        e.kind = final == 'I' ? InputEvent::Kind::focusIn : InputEvent::Kind::focusOut;
        out.push_back(e);
      }
      return;
    default:
      return;  // unknown sequences are swallowed whole
  }
}

void interpretSs3(std::string_view body, char final, std::vector<InputEvent>& out) {
  Parameters p = parseParameters(body);
  int modifiers = modifierBits(p.at(p.count - 1, 1));
  NamedKey key;
  if (finalByteKey(final, key))
    out.push_back(namedKeyEvent(key, modifiers));
  else if (rxvtCursorKey(final, key))
    out.push_back(namedKeyEvent(key, ctrlBit));
  else if (final == 'M')
    out.push_back(plainKey(13));  // keypad Enter
  else if (final == 'X')
    out.push_back(plainKey('='));
  else if (final >= 'j' && final <= 'y')
    out.push_back(plainKey(static_cast<std::uint8_t>("*+,-./0123456789"[final - 'j'])));
}

bool isParameterByte(unsigned char c) { return c >= 0x20 && c <= 0x3F; }
bool isFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// rxvt ends shifted editing keys with '$' (ESC [ 2 $), where xterm would expect more bytes.
bool endsRxvtSequence(std::string_view body, unsigned char c) {
  return c == '$' && !body.empty() && body.find_first_not_of("0123456789") == std::string_view::npos;
}

// Scans a sequence whose parameter bytes start at b[start]. Returns the bytes used, 0 to wait for
// more. `interpret` gets the parameter bytes and the final byte.
template <typename Interpret>
std::size_t scanSequence(InputDecoder& d, std::string_view b, std::size_t start, bool atTimeout, Interpret interpret) {
  std::size_t i = start;
  while (i < b.size()) {
    auto c = static_cast<unsigned char>(b[i]);
    std::string_view body = b.substr(start, i - start);
    if (isFinalByte(c) || endsRxvtSequence(body, c)) {
      interpret(body, static_cast<char>(c));
      return i + 1;
    }
    if (!isParameterByte(c)) return i;  // broken off: swallow what came, go on with this byte
    if (i - start >= maxSequenceLength) {
      d.discardingSequence = true;
      return i;
    }
    ++i;
  }
  return atTimeout ? b.size() : 0;
}

std::size_t decodeCsi(InputDecoder& d, std::string_view b, bool atTimeout, std::vector<InputEvent>& out) {
  if (b.size() < 3) {
    if (!atTimeout) return 0;
    out.push_back(extendedKey(altScanCode('[')));
    return 2;
  }
  auto first = static_cast<unsigned char>(b[2]);
  if (first == '[') {  // Linux console: ESC [ [ A .. ESC [ [ E are F1-F5
    if (b.size() < 4) return atTimeout ? 3 : 0;
    char final = b[3];
    if (final >= 'A' && final <= 'E') out.push_back(namedKeyEvent(functionKey(final - 'A'), 0));
    return isFinalByte(static_cast<unsigned char>(final)) ? 4 : 3;
  }
  if (!isParameterByte(first) && !isFinalByte(first)) {
    out.push_back(extendedKey(altScanCode('[')));
    return 2;
  }
  return scanSequence(d, b, 2, atTimeout,
                      [&](std::string_view body, char final) { interpretCsi(d, body, final, out); });
}

std::size_t decodeSs3(InputDecoder& d, std::string_view b, bool atTimeout, std::vector<InputEvent>& out) {
  auto first = b.size() > 2 ? static_cast<unsigned char>(b[2]) : 0;
  bool isSequence = (first >= '0' && first <= '9') || first == ';' || isFinalByte(first);
  if (b.size() < 3 && !atTimeout) return 0;
  if (!isSequence) {  // ESC O on its own was Alt+O
    out.push_back(extendedKey(altScanCode('O')));
    return 2;
  }
  return scanSequence(d, b, 2, atTimeout, [&](std::string_view body, char final) { interpretSs3(body, final, out); });
}

std::size_t decodeEscape(InputDecoder& d, std::string_view b, bool atTimeout, std::vector<InputEvent>& out) {
  if (b.size() < 2) {
    if (!atTimeout) return 0;
    out.push_back(plainKey(27));
    return 1;
  }
  auto next = static_cast<unsigned char>(b[1]);
  if (next == '[') return decodeCsi(d, b, atTimeout, out);
  if (next == 'O') return decodeSs3(d, b, atTimeout, out);
  std::uint8_t altCode = next == escByte ? 0 : altScanCode(next);
  if (altCode) {
    out.push_back(extendedKey(altCode));
    return 2;
  }
  out.push_back(plainKey(27));  // Escape, and the next byte is a key of its own
  return 1;
}

// Inside the paste brackets everything is text: line ends become Enter, other control codes and
// sequences are dropped so a paste can never act as Escape or a function key.
std::size_t decodePasted(InputDecoder& d, std::string_view b, bool atTimeout, std::vector<InputEvent>& out) {
  auto c = static_cast<unsigned char>(b[0]);
  if (c == escByte) {
    std::size_t compared = std::min(b.size(), pasteEnd.size());
    if (b.substr(0, compared) != pasteEnd.substr(0, compared)) return 1;
    if (compared < pasteEnd.size()) return atTimeout ? 1 : 0;
    d.inPaste = false;
    d.afterCr = false;
    return pasteEnd.size();
  }
  bool isText = (c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n' || c == '\t';
  if (isText) {
    emitControlOrAscii(d, c, out);
    return 1;
  }
  d.afterCr = false;
  return c >= 0x80 ? decodeUtf8(b, atTimeout, out) : 1;
}

// Swallows the rest of an overlong sequence up to and including its final byte.
std::size_t skipDiscarded(InputDecoder& d, std::string_view b) {
  std::size_t i = 0;
  while (i < b.size() && isParameterByte(static_cast<unsigned char>(b[i]))) ++i;
  if (i == b.size()) return i;
  d.discardingSequence = false;
  return isFinalByte(static_cast<unsigned char>(b[i])) ? i + 1 : i;
}

// Decodes the item at the start of b; returns the bytes used, 0 when it needs more bytes.
// With atTimeout no more bytes will come, so it always uses at least one.
std::size_t decodeOne(InputDecoder& d, std::string_view b, bool atTimeout, std::vector<InputEvent>& out) {
  if (d.discardingSequence) {
    std::size_t skipped = skipDiscarded(d, b);
    if (skipped > 0) return skipped;
  }
  if (d.inPaste) return decodePasted(d, b, atTimeout, out);
  auto c = static_cast<unsigned char>(b[0]);
  if (c == escByte) {
    d.afterCr = false;
    return decodeEscape(d, b, atTimeout, out);
  }
  if (c >= 0x80) {
    d.afterCr = false;
    return decodeUtf8(b, atTimeout, out);
  }
  emitControlOrAscii(d, c, out);
  return 1;
}

void decodeHeldBytes(InputDecoder& d, bool atTimeout, std::vector<InputEvent>& out) {
  std::string_view held = d.heldBytes;
  std::size_t pos = 0;
  while (pos < held.size()) {
    std::size_t used = decodeOne(d, held.substr(pos), atTimeout, out);
    if (used == 0) break;
    pos += used;
  }
  d.heldBytes.erase(0, pos);
}

}  // namespace

void decodeInput(InputDecoder& decoder, std::string_view bytes, std::uint64_t now_us, std::vector<InputEvent>& out) {
  if (bytes.empty()) return;
  // Bytes after a pause do not complete what came before it: an ESC then was the Escape key.
  if (now_us >= decoder.lastByteAt_us + escapeTimeout_us) {
    flushPendingInput(decoder, now_us, out);
    decoder.discardingSequence = false;
  }
  decoder.heldBytes.append(bytes);
  decoder.lastByteAt_us = now_us;
  decodeHeldBytes(decoder, false, out);
}

void flushPendingInput(InputDecoder& decoder, std::uint64_t now_us, std::vector<InputEvent>& out) {
  if (!inputPending(decoder) || now_us < pendingDeadline_us(decoder)) return;
  decodeHeldBytes(decoder, true, out);
}

bool inputPending(const InputDecoder& decoder) { return !decoder.heldBytes.empty(); }

std::uint64_t pendingDeadline_us(const InputDecoder& decoder) { return decoder.lastByteAt_us + escapeTimeout_us; }

}  // namespace console
