// The file chooser window, opened for an input answer that holds "*" or "?".
#pragma once
#include <string>
#include <string_view>

namespace converter {

// Shows the chooser for `pattern` (CP437 text, like every name of the run) and gives back the
// chosen file's name, ready to open, or an empty text when nothing was chosen.
std::string chooseFile(std::string_view pattern);

}  // namespace converter
