// How a headless run in a child process hands its result to the test: a flat byte image sent
// through a pipe when the child ends.
#pragma once
#include <string>

#include "console/testing/headless.h"

namespace console::headless {

std::string serialize(const Result& result);
bool deserialize(const std::string& bytes, Result& result);
std::string readAll(int fd);

}  // namespace console::headless
