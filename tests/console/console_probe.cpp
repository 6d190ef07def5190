// A small full-screen program on the console layer, for end-to-end tests of the terminal backend.
#include <csignal>
#include <cstring>

#include "console/console.h"

using namespace console;
using namespace console::literals;

namespace {

void reportMouseClick() {
  setMode(mode40x25);
  if (!mouseReset()) write("keine Maus"_cp);
  write("bereit"_cp);
  for (;;) {
    MouseStatus status = mouseRead();
    if (status.buttons) {
      gotoXY(1, 3);
      write("x="_cp);
      writeInt(status.x);
      write(" y="_cp);
      writeInt(status.y);
      write(" b="_cp);
      writeInt(status.buttons);
      break;
    }
    waitVerticalRetrace();
  }
  readKey();
}

void waitForQ() {
  textColor(14);
  textBackground(1);
  write("bereit ÄÖÜ"_cp);
  while (readKey() != 'q') {
  }
}

// The way the game waits for a person: poll the keyboard once per display frame.
void pollAtFrameRate() {
  write("bereit"_cp);
  while (!keyPressed()) waitVerticalRetrace();
  readKey();
}

// A loop that only counts and shows, as the game pays out a bonus: its screen output sets the pace.
void countDown() {
  write("bereit"_cp);
  readKey();
  for (int n = 2744; n >= 0; --n) {
    gotoXY(1, 2);
    writeInt(n, 7);
    writeInt(2744 - n, 6);
    write("|0"_cp);
  }
  gotoXY(1, 3);
  write("fertig"_cp);
  readKey();
}

}  // namespace

int main(int argc, char** argv) {
  start(argc, argv, Presentation::fullScreen);
  const char* what = argc > 1 ? argv[1] : "";
  if (std::strcmp(what, "mouse") == 0) reportMouseClick();
  if (std::strcmp(what, "wait") == 0) waitForQ();
  if (std::strcmp(what, "poll") == 0) pollAtFrameRate();
  if (std::strcmp(what, "count") == 0) countDown();
  if (std::strcmp(what, "crash") == 0) {
    write("bereit"_cp);
    readKey();
    std::raise(SIGSEGV);
  }
  exitProgram(0);
}
