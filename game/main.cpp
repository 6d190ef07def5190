/*
 * Starts a full-screen console with speaker sound, plays the game on it and returns
 * finishProgram's result.
 */
#include "console/backends/audio/speaker_audio.h"
#include "console/console_state.h"
#include "game/screens/run.h"

int main(int argc, char** argv) {
  console::Console con;
  console::start(con, argc, argv, console::Presentation::fullScreen, &console::speakerAudio());
  game::Game game(con);
  return console::finishProgram(con, game::playKlaxe(game));
}
