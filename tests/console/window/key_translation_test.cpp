// SDL's keys and text as the keyboard BIOS would give them to the programs.
#include "console/backends/window/raster/key_translation.h"

#include <gtest/gtest.h>

#include <SDL_mouse.h>

namespace {

using namespace console::backends::window;

TEST(KeyTranslation, KeysGiveTheirBiosCodes) {
  struct Case {
    SDL_Keycode key;
    std::uint16_t modifiers;
    KeyAction action;
    BiosKey expected;
  };
  const auto none = KeyAction::none, key = KeyAction::key;
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, key, {false, 13}},
      {SDLK_KP_ENTER, KMOD_NONE, key, {false, 13}},
      {SDLK_RETURN, KMOD_LALT, KeyAction::toggleFullScreen, {}},
      {SDLK_ESCAPE, KMOD_NONE, key, {false, 27}},
      {SDLK_BACKSPACE, KMOD_NONE, key, {false, 8}},
      {SDLK_BACKSPACE, KMOD_LALT, key, {true, 0x0E}},
      {SDLK_TAB, KMOD_NONE, key, {false, 9}},
      {SDLK_TAB, KMOD_LSHIFT, key, {true, 0x0F}},
      {SDLK_F1, KMOD_NONE, key, {true, 0x3B}},
      {SDLK_F10, KMOD_NONE, key, {true, 0x44}},
      {SDLK_F10, KMOD_RSHIFT, key, {true, 0x5D}},
      {SDLK_F2, KMOD_LCTRL, key, {true, 0x5F}},
      {SDLK_F3, KMOD_LALT, key, {true, 0x6A}},
      {SDLK_F12, KMOD_NONE, key, {true, 0x86}},
      {SDLK_UP, KMOD_NONE, key, {true, 0x48}},
      {SDLK_DOWN, KMOD_LSHIFT, key, {true, 0x50}},
      {SDLK_LEFT, KMOD_NONE, key, {true, 0x4B}},
      {SDLK_RIGHT, KMOD_LCTRL, key, {true, 0x74}},
      {SDLK_HOME, KMOD_NONE, key, {true, 0x47}},
      {SDLK_END, KMOD_NONE, key, {true, 0x4F}},
      {SDLK_PAGEUP, KMOD_NONE, key, {true, 0x49}},
      {SDLK_PAGEDOWN, KMOD_NONE, key, {true, 0x51}},
      {SDLK_INSERT, KMOD_NONE, key, {true, 0x52}},
      {SDLK_DELETE, KMOD_NONE, key, {true, 0x53}},
      {SDLK_KP_8, KMOD_NONE, key, {true, 0x48}},  // keypad without Num Lock: cursor keys
      {SDLK_KP_8, KMOD_NUM, none, {}},            // with it: the digit comes as text
      {SDLK_a, KMOD_LALT, key, {true, 0x1E}},
      {SDLK_q, KMOD_LALT, key, {true, 0x10}},
      {SDLK_m, KMOD_LALT | KMOD_LSHIFT, key, {true, 0x32}},
      {SDLK_1, KMOD_LALT, key, {true, 0x78}},
      {SDLK_0, KMOD_LALT, key, {true, 0x81}},
      {SDLK_c, KMOD_LCTRL, key, {false, 3}},
      {SDLK_q, KMOD_RALT, none, {}},  // AltGr: the character (@ on a German keyboard) comes as text
      {SDLK_a, KMOD_NONE, none, {}},  // plain characters come as text
      {SDLK_a, KMOD_LSHIFT, none, {}},
      {SDLK_LSHIFT, KMOD_LSHIFT, none, {}},
  };
  for (const Case& c : cases) {
    KeyboardTranslator translator;
    KeyResult r = translateKeyDown(translator, c.key, c.modifiers);
    EXPECT_EQ(r.action, c.action) << "key " << c.key << " with " << c.modifiers;
    if (c.action == key) {
      EXPECT_EQ(r.key, c.expected) << "key " << c.key << " with " << c.modifiers;
    }
  }
}

TEST(KeyTranslation, TypedTextBecomesCodePage437AndNeverDoublesAKey) {
  KeyboardTranslator t;
  EXPECT_EQ(translateText(t, "Jürgen Öß ä"), "J\x81rgen \x99\xE1 \x84");
  EXPECT_EQ(translateText(t, "1€☺x"), "1x");  // not in the code page, or a control glyph
  // Alt+A is a key of its own; the text SDL may send for the same press must not type an "a".
  translateKeyDown(t, SDLK_a, KMOD_LALT);
  EXPECT_EQ(translateText(t, "a"), "");
  // Ctrl+C sends no text: the next key's text still arrives.
  translateKeyDown(t, SDLK_c, KMOD_LCTRL);
  translateKeyDown(t, SDLK_x, KMOD_NONE);
  EXPECT_EQ(translateText(t, "x"), "x");
  translateKeyDown(t, SDLK_RETURN, KMOD_NONE);
  EXPECT_EQ(translateText(t, "y"), "y");
}

TEST(KeyTranslation, MouseButtonsAsTheDriverNumbersThem) {
  EXPECT_EQ(mouseButtonMask(SDL_BUTTON_LEFT), 1);
  EXPECT_EQ(mouseButtonMask(SDL_BUTTON_RIGHT), 2);
  EXPECT_EQ(mouseButtonMask(SDL_BUTTON_MIDDLE), 4);
  EXPECT_EQ(mouseButtonMask(SDL_BUTTON_X1), 0);
}

}  // namespace
