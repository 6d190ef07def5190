// KWELLO: asks the question made of its command-line words and answers the calling script
// through the exit code (1 for J, 0 for N).
#pragma once
#include "console/console.h"

namespace yesno {

// Asks the question, or shows the help when there is none; gives the exit code.
int runYesNo(console::Console& con);

}  // namespace yesno
