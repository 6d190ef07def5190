/*
 * Decides by the output descriptor alone, so piped input with output on a terminal still gets the
 * terminal front end.
 */
#include "console/backends/backend.h"

#include <unistd.h>

#include "console/backends/plain/plain_frontend.h"
#include "console/backends/terminal/terminal_frontend.h"

namespace console {

std::unique_ptr<OwnedFrontend> chooseFrontend(const DescriptorSetup& setup) {
  if (::isatty(setup.outputFd) == 1) return makeTerminalFrontend(setup);
  return makePlainFrontend(setup);
}

}  // namespace console
