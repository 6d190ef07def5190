#pragma once
// Which DEC private modes (CSI ? Pn h / l) a program's output left set or reset.

#include <map>
#include <string_view>

namespace ptytest {

// Mode number -> true when the last sequence for it set the mode, false when it reset it. Modes the
// output never mentions are absent. A full reset (ESC c) forgets everything seen before it.
std::map<int, bool> lastDecPrivateModes(std::string_view output);

}  // namespace ptytest
