// The game in a window of its own: the same run as in the terminal, drawn as the adapter drew it.
#include <cstdio>

#include "console/backends/audio/speaker_audio.h"
#include "console/backends/window/window_frontend.h"
#include "console/console_state.h"
#include "game/screens/run.h"

int main(int argc, char** argv) {
  namespace window = console::backends::window;
  std::string error;
  // Font and window first: without them the program stops before it touches anything. Drawn by
  // the CPU: the picture changes a few rows at a time (the palette's drift, about 47 times a
  // second at a move prompt), and only those rows travel to the display.
  window::PresenterOptions options;
  options.softwareRenderer = true;
  std::optional<window::OpenedWindow> opened = window::openWindow(options, error);
  if (!opened) {
    std::fprintf(stderr, "xklaxe: %s\n", error.c_str());
    return 1;
  }
  console::Console con;
  console::startOn(
      con, argc, argv, console::Presentation::fullScreen,
      [&](const console::DescriptorSetup& setup) { return window::makeWindowFrontend(std::move(*opened), setup); },
      &console::speakerAudio());
  game::Game game(con);
  return console::finishProgram(con, game::playKlaxe(game));
}
