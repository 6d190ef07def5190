// The plain stream front end on the descriptors it is given: for output that is no terminal.
#pragma once
#include <memory>

#include "console/backends/backend.h"

namespace console {

std::unique_ptr<OwnedFrontend> makePlainFrontend(const DescriptorSetup& setup);

}  // namespace console
