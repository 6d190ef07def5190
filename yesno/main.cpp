#include "console/console.h"
#include "yesno/yesno.h"

int main(int argc, char** argv) {
  console::Console& con = console::processConsole();
  console::start(con, argc, argv, console::Presentation::lineOriented);
  int exitCode = 0;
  try {
    exitCode = yesno::runYesNo(con);
  } catch (const console::ProgramExit& exit) {
    exitCode = exit.exitCode;
  }
  return console::finishProgram(con, exitCode);
}
