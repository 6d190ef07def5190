// Turns the bytes an xterm-compatible terminal sends into PC keyboard codes, mouse reports and
// focus changes. Pure: the caller reads the terminal and passes the time the bytes arrived.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// How long a lone ESC (or an unfinished sequence) is held back before it counts as typed keys.
std::uint64_t constexpr escapeTimeout_us = 30000;

struct InputEvent {
  enum class Kind { key, mouse, focusIn, focusOut };
  Kind kind = Kind::key;
  // key: a plain key is one code (code1); an extended key is code1 = 0 and code2 = its BIOS scan code.
  std::uint8_t code1 = 0, code2 = 0;
  bool extended = false;
  // mouse (SGR 1006 reports): button 0 left, 1 middle, 2 right, 3 none (only with `motion`);
  // pressed or released; `motion` for drag/move reports; wheel reports are dropped.
  // column/row are 1-based terminal cells.
  int button = 0;
  bool pressed = false;
  bool motion = false;
  int column = 0, row = 0;
};

// What is left over from earlier feeds: bytes of a sequence not yet complete, and the modes the
// byte stream itself switches (bracketed paste).
struct InputDecoder {
  std::string heldBytes;            // start of an unfinished sequence or UTF-8 character
  std::uint64_t lastByteAt_us = 0;  // arrival of the newest held byte
  bool inPaste = false;             // between the paste brackets CSI 200~ and CSI 201~
  bool afterCr = false;             // a CR was just turned into Enter; a following LF belongs to it
  bool discardingSequence = false;  // an overlong sequence is being swallowed up to its final byte
};

// Feeds bytes received at time now_us; appends complete events.
void decodeInput(InputDecoder& decoder, std::string_view bytes, std::uint64_t now_us, std::vector<InputEvent>& out);

// Resolves held bytes once escapeTimeout_us passed without more bytes: a lone ESC becomes the Escape
// key, ESC plus one byte becomes that Alt key, a longer unfinished sequence is dropped. Does nothing
// before the deadline.
void flushPendingInput(InputDecoder& decoder, std::uint64_t now_us, std::vector<InputEvent>& out);

// True while bytes are held back waiting for the rest of a sequence; and until when.
bool inputPending(const InputDecoder& decoder);
std::uint64_t pendingDeadline_us(const InputDecoder& decoder);

}  // namespace console
