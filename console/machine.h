// Being retired: the process-wide console under its old name, for tests that read the machine.
#pragma once
#include "console/console_state.h"

namespace console {

inline Console& machine() { return processConsole(); }

}  // namespace console
