// The command line of KURVOLT: long options before or between the file names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace converter {

constexpr std::string_view kurvoltVersion = "1.20";

enum class OptionRequest { convert, help, version, unknownOption };

struct KurvoltOptions {
  OptionRequest request = OptionRequest::convert;
  bool hpgl2 = false;
  std::vector<std::string> fileArguments;  // the arguments that are file names, in order
  std::string unknownOption;
};

// --hpgl2, --help (or -h), --version; "--" makes every later word a file name, and a lone "-" is one.
KurvoltOptions readOptions(const std::vector<std::string>& words);

// Shows the help, the version or the refusal of an unknown option; gives the program's exit code
// (0, or 1 for an unknown option).
int answerOptionRequest(console::Console& con, const KurvoltOptions& options);

}  // namespace converter
