/*
 * Empties the caller's buffer into a string or a descriptor, keeping fill level and failure flag
 * in DxfOutput.
 */
#include "dxf_output.h"

#include <cerrno>
#include <unistd.h>

namespace converter {

DxfOutput fileOutput(int fd, char* buffer) {
  DxfOutput output;
  output.fd = fd;
  output.buffer = buffer;
  return output;
}

DxfOutput memoryOutput(std::string& memory, char* buffer) {
  DxfOutput output;
  output.memory = &memory;
  output.buffer = buffer;
  return output;
}

void flushOutput(DxfOutput& output) {
  std::size_t done = 0;
  if (output.memory != nullptr) {
    output.memory->append(output.buffer, output.used);
    done = output.used;
  }
  // A short write advances `done` and the loop sends the rest.
  while (done < output.used && !output.writeFailed) {
    ssize_t written = ::write(output.fd, output.buffer + done, output.used - done);
    if (written > 0)
      done += static_cast<std::size_t>(written);
    else if (written < 0 && errno == EINTR)
      continue;
    else
      output.writeFailed = true;
  }
  // Reset even after a failure, so reserveOutput finds room again; the unwritten bytes are
  // dropped.
  output.used = 0;
}

}  // namespace converter
