#include "console/console.h"

int main(int argc, char** argv) {
  console::start(argc, argv, console::Presentation::fullScreen);
  console::exitProgram(0);
}
