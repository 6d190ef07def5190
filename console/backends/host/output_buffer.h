// Bytes for an output descriptor, collected and written at the next flush.
#pragma once
#include <string>

namespace console {

struct OutputBuffer {
  int fd = 1;
  std::string bytes;
  // Writes everything. A terminal may have been left non-blocking by another program: then the
  // write waits for room instead of giving up, which support::writeAll would do.
  void flush();
};

}  // namespace console
