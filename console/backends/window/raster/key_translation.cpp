/*
 * Splits each key press between two SDL events: translateKeyDown takes the keys that produce no
 * text, and translateText takes the characters. They share the translator's swallowText flag, so
 * events have to be passed in the order SDL delivers them. Within keyDown the first matching rule
 * wins: editing keys, then the named-key table, then Alt, then Ctrl with a letter. A key that none
 * of them claims gives KeyAction::none and is left to the text event.
 */
#include "console/backends/window/raster/key_translation.h"

#include <SDL_mouse.h>

#include <array>

#include "console/console.h"
#include "console/core/cp437.h"
#include "console/core/devices.h"

namespace console::backends::window {

namespace {

struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

struct NamedKey {
  SDL_Keycode key;
  ScanCodes codes;
};

// The gray keys and the keypad without Num Lock; Shift leaves the cursor block unchanged on a PC.
constexpr std::array<NamedKey, 32> namedKeys = {{
    {SDLK_F1, {0x3B, 0x54, 0x5E, 0x68}},     {SDLK_F2, {0x3C, 0x55, 0x5F, 0x69}},
    {SDLK_F3, {0x3D, 0x56, 0x60, 0x6A}},     {SDLK_F4, {0x3E, 0x57, 0x61, 0x6B}},
    {SDLK_F5, {0x3F, 0x58, 0x62, 0x6C}},     {SDLK_F6, {0x40, 0x59, 0x63, 0x6D}},
    {SDLK_F7, {0x41, 0x5A, 0x64, 0x6E}},     {SDLK_F8, {0x42, 0x5B, 0x65, 0x6F}},
    {SDLK_F9, {0x43, 0x5C, 0x66, 0x70}},     {SDLK_F10, {0x44, 0x5D, 0x67, 0x71}},
    {SDLK_F11, {0x85, 0x87, 0x89, 0x8B}},    {SDLK_F12, {0x86, 0x88, 0x8A, 0x8C}},
    {SDLK_UP, {0x48, 0x48, 0x8D, 0x98}},     {SDLK_DOWN, {0x50, 0x50, 0x91, 0xA0}},
    {SDLK_LEFT, {0x4B, 0x4B, 0x73, 0x9B}},   {SDLK_RIGHT, {0x4D, 0x4D, 0x74, 0x9D}},
    {SDLK_HOME, {0x47, 0x47, 0x77, 0x97}},   {SDLK_END, {0x4F, 0x4F, 0x75, 0x9F}},
    {SDLK_PAGEUP, {0x49, 0x49, 0x84, 0x99}}, {SDLK_PAGEDOWN, {0x51, 0x51, 0x76, 0xA1}},
    {SDLK_INSERT, {0x52, 0x52, 0x92, 0xA2}}, {SDLK_DELETE, {0x53, 0x53, 0x93, 0xA3}},
    {SDLK_KP_8, {0x48, 0x48, 0x8D, 0x98}},   {SDLK_KP_2, {0x50, 0x50, 0x91, 0xA0}},
    {SDLK_KP_4, {0x4B, 0x4B, 0x73, 0x9B}},   {SDLK_KP_6, {0x4D, 0x4D, 0x74, 0x9D}},
    {SDLK_KP_7, {0x47, 0x47, 0x77, 0x97}},   {SDLK_KP_1, {0x4F, 0x4F, 0x75, 0x9F}},
    {SDLK_KP_9, {0x49, 0x49, 0x84, 0x99}},   {SDLK_KP_3, {0x51, 0x51, 0x76, 0xA1}},
    {SDLK_KP_0, {0x52, 0x52, 0x92, 0xA2}},   {SDLK_KP_PERIOD, {0x53, 0x53, 0x93, 0xA3}},
}};

// SDL numbers the keypad 1 to 9 and then 0, so the range from KP_1 to KP_0 covers all ten digits.
bool isKeypadDigitOrPoint(SDL_Keycode key) { return (key >= SDLK_KP_1 && key <= SDLK_KP_0) || key == SDLK_KP_PERIOD; }

KeyResult plain(std::uint8_t code) { return {KeyAction::key, {false, code}}; }
KeyResult extended(std::uint8_t scanCode) { return {KeyAction::key, {true, scanCode}}; }

// The scan code the BIOS gives for a key held with Alt; 0 for none and for keys beyond ASCII.
std::uint8_t altScanCode(SDL_Keycode key) {
  // SDL codes for keys without a character are far above 0x7F; without the range test the cast
  // would cut them down to some unrelated character. The console:: prefix reaches the outer
  // function, as the bare name would call this one again.
  return key > 0 && key < 0x80 ? console::altScanCode(static_cast<unsigned char>(key)) : 0;
}

// Enter, Escape, Backspace and Tab, each with what Shift, Ctrl and Alt make of it.
KeyResult editingKey(SDL_Keycode key, bool shift, bool ctrl, bool alt) {
  // Where several modifiers are held, Alt is tested before Ctrl and Ctrl before Shift. Escape
  // gives the same code with any of them.
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (alt) return {KeyAction::toggleFullScreen, {}};
      return plain(ctrl ? 10 : keyEnter);
    case SDLK_ESCAPE:
      return plain(keyEscape);
    case SDLK_BACKSPACE:
      if (alt) return extended(0x0E);
      return plain(ctrl ? 0x7F : keyBackspace);
    case SDLK_TAB:
      if (alt) return extended(0xA5);
      if (ctrl) return extended(0x94);
      return shift ? extended(0x0F) : plain(keyTab);
    default:
      return {};
  }
}

KeyResult keyDown(SDL_Keycode key, std::uint16_t modifiers) {
  bool shift = modifiers & KMOD_SHIFT, ctrl = modifiers & KMOD_CTRL, alt = modifiers & KMOD_LALT;
  bool numLock = modifiers & KMOD_NUM;
  KeyResult editing = editingKey(key, shift, ctrl, alt);
  if (editing.action != KeyAction::none) return editing;
  // With Num Lock on, keypad digits and the point skip the table and arrive as text; otherwise
  // they would move the cursor as well as type.
  if (!(numLock && isKeypadDigitOrPoint(key))) {
    for (const NamedKey& named : namedKeys) {
      if (named.key != key) continue;
      // Ctrl+F1 gives 0x5E, while Ctrl+Alt+F1 gives 0x68 because Alt comes first.
      return extended(alt ? named.codes.alt : ctrl ? named.codes.ctrl : shift ? named.codes.shift : named.codes.plain);
    }
  }
  if (alt) {
    std::uint8_t scanCode = altScanCode(key);
    // An Alt key without a scan code ends here, so Ctrl+Alt with such a key does not fall through
    // to the control codes.
    return scanCode ? extended(scanCode) : KeyResult{};
  }
  // Ctrl+A gives 1 and Ctrl+Z gives 26. SDL reports the lower-case letter even with Shift held, so
  // one range is enough.
  if (ctrl && key >= 'a' && key <= 'z') return plain(static_cast<std::uint8_t>(key - 'a' + 1));
  return {};
}

}  // namespace

KeyResult translateKeyDown(KeyboardTranslator& translator, SDL_Keycode key, std::uint16_t modifiers) {
  KeyResult result = keyDown(key, modifiers);
  // A printable key used up here (with Ctrl or Alt) must not also arrive as text.
  translator.swallowText = result.action != KeyAction::none && key >= ' ' && key < 0x7F;
  return result;
}

std::string translateText(KeyboardTranslator& translator, std::string_view utf8) {
  if (translator.swallowText) {
    translator.swallowText = false;
    return {};
  }
  std::string codes;
  for (char c : utf8ToCp437(utf8, 0)) {
    // Without the unsigned cast, bytes from 0x80 up, umlauts among them, could count as negative
    // and fail the test for 0x20. That test also drops any 0 byte.
    auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code != 0x7F) codes.push_back(c);
  }
  return codes;
}

int mouseButtonMask(std::uint8_t sdlButton) {
  // SDL numbers the middle button 2 and the right one 3, so the driver's bit cannot be had by
  // shifting the SDL number.
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

}  // namespace console::backends::window
