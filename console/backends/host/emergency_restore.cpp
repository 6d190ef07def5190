/*
 * Copies the restore bytes and terminal settings into static storage ahead of time, so a signal
 * handler needs only write and tcsetattr, with no allocation. Until setEmergencyRestore has run,
 * both emergency paths leave the terminal untouched and just end or raise.
 */
#include "console/backends/host/emergency_restore.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace console {

namespace {
char emergencyBytes[512];
std::size_t emergencyLength = 0;
int emergencyOutputFd = -1;
int emergencyInputFd = -1;
termios emergencyTermios{};
bool emergencyHasTermios = false;

void restoreTerminal() {
  if (emergencyLength && emergencyOutputFd >= 0) (void)!::write(emergencyOutputFd, emergencyBytes, emergencyLength);
  // TCSANOW applies the settings at once; waiting for output to drain could hang a dying process.
  if (emergencyHasTermios) tcsetattr(emergencyInputFd, TCSANOW, &emergencyTermios);
}
}  // namespace

void setEmergencyRestore(int outputFd, std::string_view bytes, int inputFd, bool inputIsTerminal,
                         const termios& savedSettings) {
  // Bytes beyond the 512 of the fixed buffer are dropped.
  emergencyLength = std::min(bytes.size(), sizeof emergencyBytes);
  std::memcpy(emergencyBytes, bytes.data(), emergencyLength);
  emergencyOutputFd = outputFd;
  emergencyInputFd = inputFd;
  emergencyHasTermios = inputIsTerminal;
  emergencyTermios = savedSettings;
}

void emergencyRestoreAndExit(int code) {
  restoreTerminal();
  ::_exit(code);
}

void emergencyRestoreAndReraise(int signal) {
  restoreTerminal();
  ::raise(signal);  // the handler was reset: this ends the process as the signal would have
}

}  // namespace console
