// The file chooser window, opened for an input answer that holds "*" or "?".
#pragma once
#include <string>
#include <string_view>

#include "framed_window.h"

namespace converter {

// Shows the chooser for `pattern` and gives back the chosen file's name, ready to open, or an empty
// text when nothing was chosen. Pattern and name are spelled as the file system spells names; the
// chooser turns them into code page 437 only to show them.
std::string chooseFile(WindowStack& stack, std::string_view pattern);

}  // namespace converter
