#pragma once
// How to start a program under the test terminal.

#include <string>
#include <vector>

namespace ptytest {

// Every field has a default, so designated initializers may name only what they need.
struct PtyOptions {
  std::string program{};            // a path, or a name looked up in PATH
  std::vector<std::string> args{};  // arguments after argv[0]
  std::string workingDirectory{};   // empty: the test's own
  int columns = 80;
  int rows = 25;
  // Extra "NAME=VALUE" entries, applied last so they override; a bare "NAME" removes the variable.
  std::vector<std::string> environment{};
  // COLORTERM=truecolor when set, COLORTERM removed otherwise. TERM is always xterm-256color.
  bool truecolor = true;
};

}  // namespace ptytest
