// The check of the program's own file at start. It looks for damage (a file cut short, or one
// that is no program of this machine's kind), not for changes a build may rightly make: a stripped
// or repackaged program passes.
#pragma once
#include <string>

#include "console/console.h"

namespace game {

// True when the file is an ELF file of this machine's word size and every part the loader maps
// from it lies within the file.
bool programFileIsWhole(const std::string& path);

// Runs the check on the running program. A failure never stops the game: a one-line note is shown
// for a moment in the start colours, then the start goes on.
void checkProgramFile(console::Console& con);

}  // namespace game
