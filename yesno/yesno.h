// KWELLO: asks the question made of its command-line words and answers the calling script
// through the exit code (1 for J, 0 for N).
#pragma once

namespace yesno {

int runYesNo();

}  // namespace yesno
