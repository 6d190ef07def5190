// Stands in for the chooser window until it is built: nothing is ever chosen.
// Delete this file when the real chooseFile lands.
#include "file_chooser.h"

namespace converter {

std::string chooseFile(std::string_view) { return {}; }

}  // namespace converter
