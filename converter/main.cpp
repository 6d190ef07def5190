/*
 * Starts the console in line-oriented presentation, then ends with exit code 0.
 */
#include "console/console.h"

int main(int argc, char** argv) {
  console::start(argc, argv, console::Presentation::lineOriented);
  console::exitProgram(0);
}
