#include "console/console.h"
#include "yesno/yesno.h"

int main(int argc, char** argv) {
  console::start(argc, argv, console::Presentation::lineOriented);
  console::exitProgram(yesno::runYesNo());
}
