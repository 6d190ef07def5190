#pragma once
// Starting a child process on a fresh pseudo-terminal and collecting its exit status.

#include <optional>
#include <string>

#include <sys/types.h>
#include <termios.h>

#include "tests/pty/pty_options.h"

namespace ptytest {

struct PtyChild {
  int masterFd = -1;         // non-blocking, close-on-exec
  int slaveFd = -1;          // kept open by the parent: termios stays readable and no output is lost at exit
  pid_t pid = -1;            // session and process group leader, the pty is its controlling terminal
  termios initialTermios{};  // as the pty was before the program could change it
};

// On failure returns a child with pid -1 and puts the reason into `error`.
PtyChild spawnOnPty(const PtyOptions& options, std::string& error);

// Exit code, or 128 + signal number when a signal ended the child.
int decodeWaitStatus(int wait_status);

// The decoded status once the child has ended (reaping it), nothing while it runs.
std::optional<int> reapIfExited(pid_t pid);

// Kills the child's whole process group and reaps the child; returns its decoded status.
int killAndReap(pid_t pid);

void closePty(PtyChild& child);

}  // namespace ptytest
