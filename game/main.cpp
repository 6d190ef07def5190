#include "console/backends/audio/speaker_audio.h"
#include "console/console_state.h"
#include "game/screens/run.h"

#if defined(__SANITIZE_ADDRESS__)
// The sound library keeps some memory of its audio threads until the process ends; the leak check
// of sanitizer builds would count it when main returns and turn the exit code 0 into 1.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2"; }
#endif

int main(int argc, char** argv) {
  console::Console con;
  console::start(con, argc, argv, console::Presentation::fullScreen, &console::speakerAudio());
  game::Game game(con);
  return console::finishProgram(con, game::playKlaxe(game));
}
