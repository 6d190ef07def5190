// How a headless run in a child process hands its result to the test: a flat byte image sent
// through a pipe when the child ends.
#pragma once
#include <string>

#include "console/headless.h"

namespace console::headless {

std::string serialize(const Result& result);
bool deserialize(const std::string& bytes, Result& result);
void writeAll(int fd, const std::string& data);
std::string readAll(int fd);

}  // namespace console::headless
