/*
 * Presents plot data as a window from `bytes` to `limit`, over the caller's memory or over storage
 * refilled from a descriptor.
 */
#include "plot_input.h"

#include <cerrno>
#include <unistd.h>

namespace converter {

PlotInput memoryInput(const unsigned char* data, std::size_t size) {
  PlotInput input;
  input.bytes = data;
  input.limit = data + size;
  return input;
}

PlotInput fileInput(int fd, unsigned char* storage) {
  PlotInput input;
  input.fd = fd;
  input.storage = storage;
  input.bytes = storage;
  // Both ends meet, so the window stays empty until refillInput reads the first block.
  input.limit = storage;
  return input;
}

bool refillInput(PlotInput& input) {
  if (input.ended) return false;
  if (input.fd < 0) {
    input.ended = true;
    return false;
  }
  for (;;) {
    ssize_t got = ::read(input.fd, input.storage, ioBufferSize);
    if (got > 0) {
      input.bytes = input.storage;
      input.limit = input.storage + got;
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes is a plain end of file, not a failure.
    input.readFailed = got < 0;
    input.ended = true;
    return false;
  }
}

}  // namespace converter
