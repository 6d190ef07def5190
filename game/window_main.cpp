// The game in a window of its own: the same run as in the terminal, drawn as the adapter drew it.
#include <cstdio>

#include "console/backends/window/window_frontend.h"
#include "game/screens/run.h"

int main(int argc, char** argv) {
  namespace window = console::backends::window;
  std::string error;
  // Font and window first: without them the program stops before it touches anything.
  std::optional<window::OpenedWindow> opened = window::openWindow(window::PresenterOptions{}, error);
  if (!opened) {
    std::fprintf(stderr, "xklaxe: %s\n", error.c_str());
    return 1;
  }
  console::Console& con = console::processConsole();
  game::Game game(con);
  return game::klaxeMain(game, argc, argv, [&](const console::DescriptorSetup& setup) {
    return window::makeWindowFrontend(std::move(*opened), setup);
  });
}
