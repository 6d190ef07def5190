/*
 * Starts a line-oriented console, runs the converter on it and returns its exit code.
 */
#include "console/console_state.h"
#include "converter/app/converter_run.h"

int main(int argc, char** argv) {
  console::Console con;
  console::start(con, argc, argv, console::Presentation::lineOriented);
  return console::runToTheEnd(con, converter::kurvoltRun);
}
