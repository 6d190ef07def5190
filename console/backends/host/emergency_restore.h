// What gives the terminal back when the process dies where no code of ours can run any more (a
// crash, a second Ctrl-C while stuck): kept ready as plain bytes for the signal handlers.
#pragma once
#include <termios.h>

#include <string_view>

namespace console {

// The bytes to write to outputFd and, when inputIsTerminal, the settings to put back on inputFd.
void setEmergencyRestore(int outputFd, std::string_view bytes, int inputFd, bool inputIsTerminal,
                         const termios& savedSettings);

// Async-signal-safe: put the terminal back as it was found, then end.
[[noreturn]] void emergencyRestoreAndExit(int code);
// Async-signal-safe: put the terminal back and raise the signal again (its handler was reset).
void emergencyRestoreAndReraise(int signal);

}  // namespace console
