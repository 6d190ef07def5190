// SDL's keys, text and mouse buttons turned into what the keyboard BIOS and the mouse driver give
// a program: a key code, or 0 and a scan code for an extended key.
//
// Printable characters come from SDL's text events (so the keyboard layout and dead keys decide
// them, and typed umlauts arrive as their code page 437 byte); key-down events give only what no
// text event carries: Enter, Escape, Backspace, Tab, function and cursor keys, Ctrl and Alt keys.
// Alt is the left Alt key: the right one is AltGr on the German keyboards the game is played with.
#pragma once
#include <SDL_keycode.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace console::backends::window {

struct BiosKey {
  bool extended = false;
  std::uint8_t code = 0;  // the key code, or the scan code of an extended key
  bool operator==(const BiosKey&) const = default;
};

enum class KeyAction {
  none,              // nothing for the program (or the character follows as text)
  key,               // `key` goes into the program's key queue
  toggleFullScreen,  // Alt+Enter
};

struct KeyResult {
  KeyAction action = KeyAction::none;
  BiosKey key;
};

// Remembers whether the last key-down was used up as a key, so that a text event SDL sends for
// the same press (Alt+letter on some systems) does not type the letter as well.
struct KeyboardTranslator {
  bool swallowText = false;
};

KeyResult translateKeyDown(KeyboardTranslator& translator, SDL_Keycode key, std::uint16_t modifiers);

// The code page 437 bytes of a text event, one key code each; characters the code page lacks are
// dropped, as are control characters.
std::string translateText(KeyboardTranslator& translator, std::string_view utf8);

// The driver's button bit for an SDL mouse button (bit 0 left, bit 1 right, bit 2 middle), or 0.
int mouseButtonMask(std::uint8_t sdlButton);

}  // namespace console::backends::window
