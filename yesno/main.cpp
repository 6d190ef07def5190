/*
 * Runs yesno::runYesNo on a line-oriented console and returns the resulting exit code.
 */
#include "console/console_state.h"
#include "yesno/yesno.h"

int main(int argc, char** argv) {
  console::Console con;
  console::start(con, argc, argv, console::Presentation::lineOriented);
  return console::runToTheEnd(con, yesno::runYesNo);
}
