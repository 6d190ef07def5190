// The real backends (terminal and plain stream) and the emergency paths of the signal handlers.
#pragma once
#include "console/machine.h"

namespace console {

// The terminal backend when standard output is a terminal, the plain stream backend otherwise.
Backend* chooseBackend(Machine& m, Presentation presentation);

// Async-signal-safe: put the terminal back as it was found, then end.
[[noreturn]] void emergencyRestoreAndExit(int code);
void emergencyRestoreAndReraise(int signal);

// Suspend (Ctrl-Z), resume and resize, acted on at the next console call.
void handleTerminalSignals(Machine& m);

}  // namespace console
