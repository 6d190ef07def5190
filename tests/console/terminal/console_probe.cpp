// A small full-screen program on the console layer, for end-to-end tests of the terminal backend.
#include <csignal>
#include <cstring>

#include "console/console_state.h"

using namespace console;
using namespace console::literals;

namespace {

void reportMouseClick(Console& con) {
  setMode(con, mode40x25);
  if (!mouseReset(con)) write(con, "keine Maus"_cp);
  write(con, "bereit"_cp);
  for (;;) {
    MouseStatus status = mouseRead(con);
    if (status.buttons) {
      gotoXY(con, 1, 3);
      write(con, "x="_cp);
      writeInt(con, status.x);
      write(con, " y="_cp);
      writeInt(con, status.y);
      write(con, " b="_cp);
      writeInt(con, status.buttons);
      break;
    }
    waitVerticalRetrace(con);
  }
  readKey(con);
}

void waitForQ(Console& con) {
  textColor(con, 14);
  textBackground(con, 1);
  write(con, "bereit ÄÖÜ"_cp);
  while (readKey(con) != 'q') {
  }
}

// The way the game waits for a person: poll the keyboard once per display frame.
void pollAtFrameRate(Console& con) {
  write(con, "bereit"_cp);
  while (!keyPressed(con)) waitVerticalRetrace(con);
  readKey(con);
}

// A loop that only counts and shows, as the game pays out a bonus: its screen output sets the pace.
void countDown(Console& con) {
  write(con, "bereit"_cp);
  readKey(con);
  for (int n = 2744; n >= 0; --n) {
    gotoXY(con, 1, 2);
    writeInt(con, n, 7);
    writeInt(con, 2744 - n, 6);
    write(con, "|0"_cp);
  }
  gotoXY(con, 1, 3);
  write(con, "fertig"_cp);
  readKey(con);
}

int run(Console& con, int argc, char** argv) {
  const char* what = argc > 1 ? argv[1] : "";
  if (std::strcmp(what, "mouse") == 0) reportMouseClick(con);
  if (std::strcmp(what, "wait") == 0) waitForQ(con);
  if (std::strcmp(what, "poll") == 0) pollAtFrameRate(con);
  if (std::strcmp(what, "count") == 0) countDown(con);
  if (std::strcmp(what, "crash") == 0) {
    write(con, "bereit"_cp);
    readKey(con);
    std::raise(SIGSEGV);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Console con;
  start(con, argc, argv, Presentation::fullScreen);
  int code = 0;
  try {
    code = run(con, argc, argv);
  } catch (const ProgramExit& exit) {
    code = exit.exitCode;
  }
  return finishProgram(con, code);
}
