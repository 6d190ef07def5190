#include "game/screens/run.h"

int main(int argc, char** argv) {
  console::Console& con = console::processConsole();
  game::Game game(con);
  return game::klaxeMain(game, argc, argv);
}
