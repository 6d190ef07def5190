// The signals of the process as the console sees them. The handlers only note what arrived (and
// wake a waiting console through a pipe); the console handed to handlePendingSignals acts on it at
// its next call. Only the emergencies (a crash, a second Ctrl-C while the program is stuck) are
// dealt with inside the handlers.
#pragma once

namespace console {

// Installs the handlers and makes the wake-up pipe. Throws std::system_error when the system
// refuses a handler, before anything of the terminal is touched.
void catchProcessSignals();

// Readable when a signal came in; -1 until catchProcessSignals made it.
int signalWakeUpFd();

// The program said whether it handles the break itself: a second break while the first waits
// then ends the process at once.
void noteBreakHandled(bool handled);

enum class PendingSignal { none, termination, keyboardBreak, suspend, resize };
// Takes the next signal that arrived (termination first); `signal` gets its number.
PendingSignal takePendingSignal(int& signal);

}  // namespace console
