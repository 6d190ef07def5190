// The terminal front end on the descriptors it is given.
#pragma once
#include <memory>

#include "console/backends/backend.h"

namespace console {

std::unique_ptr<OwnedFrontend> makeTerminalFrontend(const DescriptorSetup& setup);

}  // namespace console
