// The window as the console's front end: events pushed into SDL's queue (offscreen video driver,
// software renderer) reach the program through the console's own operations, and what the program
// writes is read back from the window's pixels.
#include "console/backends/window/window_frontend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "console/console_state.h"
#include "tests/console/window/cell_pixels.h"

namespace {

using namespace console::backends::window;
using namespace window_test;

class WindowFrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    PresenterOptions options;
    options.width_px = pictureWidth_px;  // scale 1: window pixels are picture pixels
    options.height_px = pictureHeight_px;
    options.softwareRenderer = true;
    std::string error;
    std::optional<OpenedWindow> window = openWindow(options, error);
    ASSERT_TRUE(window) << error << " (tools/install-deps.sh installs the package console-data)";
    font = window->font;
    presenter = window->presenter.get();
    opened = std::move(window);
  }

  void attach() { con.attach(makeWindowFrontend(std::move(*opened), console::DescriptorSetup{})); }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static void pushKey(SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = modifiers;
    push(e);
  }
  static void pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    push(e);
  }
  static void pushClick(int x_px, int y_px) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x_px;
    e.button.y = y_px;
    push(e);
  }

  // The window as it shows now; a look at the cell at 1-based column and row.
  std::string shownMismatch(int column, int row, const CellLook& look) {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels = presenter->readPixels(width, height);
    if (pixels.empty() || width != pictureWidth_px) return "window not readable";
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF; };
    return cellMismatch(at, column, row, look);
  }

  Font font;
  WindowPresenter* presenter = nullptr;
  std::optional<OpenedWindow> opened;
  console::Console con;
};

TEST_F(WindowFrontendTest, KeysReachTheProgramAsTheKeyboardBiosCodesThem) {
  attach();
  pushKey(SDLK_F1);
  pushText("ä");
  pushKey(SDLK_RETURN);
  pushKey(SDLK_x, KMOD_LALT);
  pushText("x");  // the text some systems send for the same Alt press
  pushKey(SDLK_UP);
  pushText("q");
  const std::uint8_t expected[] = {0, 0x3B, 0x84, 13, 0, 0x2D, 0, 0x48, 'q'};
  for (std::uint8_t code : expected) EXPECT_EQ(console::readKey(con), code);
  EXPECT_FALSE(console::keyPressed(con));
}

TEST_F(WindowFrontendTest, AClickLandsInTheCellUnderItInBothModes) {
  attach();
  ASSERT_TRUE(console::mouseReset(con));
  struct Case {
    int mode, cellWidth_px, unitsPerColumn;
  };
  for (Case c : {Case{console::mode80x25, 9, 8}, Case{console::mode40x25, 18, 16}}) {
    console::setMode(con, c.mode);
    console::mouseReset(con);
    pushClick(10 * c.cellWidth_px + c.cellWidth_px - 1, 5 * 16 + 15);  // last pixel of column 11, row 6
    console::delay(con, 1);
    console::MouseStatus status = console::mouseRead(con);
    EXPECT_EQ(status.buttons & 1, 1) << c.mode;
    EXPECT_EQ(status.x, 10 * c.unitsPerColumn) << c.mode;
    EXPECT_EQ(status.y, 5 * 8) << c.mode;
  }
}

TEST_F(WindowFrontendTest, WhatTheProgramWritesAndItsPaletteShowInTheWindow) {
  attach();
  console::setMode(con, console::mode40x25);
  console::writeCell(con, 3, 2, console::Cell{'K', 0x1E});
  console::delay(con, 30);  // two frames: the first one draws it
  EXPECT_EQ(shownMismatch(3, 2, lookOf(font, console::mode40x25, 'K', yellow, blue)), "");
  // Colour 1 through palette register 1 to its entry of the colour table, as the game's drift does.
  console::setPaletteRegister(con, 1, 9);
  console::writeDacEntry(con, 9, console::Rgb{0, 0, 21});
  console::delay(con, 30);
  EXPECT_EQ(shownMismatch(3, 2, lookOf(font, console::mode40x25, 'K', yellow, navy)), "");
}

TEST_F(WindowFrontendTest, ClosingTheWindowOrASignalEndsTheProgramAsSigtermDoes) {
  char name[] = "xklaxe";
  char* argv[] = {name, nullptr};
  console::startOn(con, 1, argv, console::Presentation::fullScreen, [&](const console::DescriptorSetup& setup) {
    return makeWindowFrontend(std::move(*opened), setup);
  });
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  try {
    console::readKey(con);
    ADD_FAILURE() << "closing the window ended nothing";
  } catch (const console::ProgramExit& exit) {
    EXPECT_EQ(exit.exitCode, 128 + SIGTERM);
  }
  // A signal that comes while the program waits without a deadline ends the wait.
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(::getpid(), SIGTERM);
  });
  try {
    console::readKey(con);
    ADD_FAILURE() << "the signal ended nothing";
  } catch (const console::ProgramExit& exit) {
    EXPECT_EQ(exit.exitCode, 128 + SIGTERM);
  }
  sender.join();
  con.exiting = true;  // nothing of a terminal to give back
}

}  // namespace
