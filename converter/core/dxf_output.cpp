#include "dxf_output.h"

#include <cerrno>
#include <unistd.h>

#include "background_writer.h"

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

DxfOutput backgroundOutput(int fd, RingedFile& writer) {
  DxfOutput output;
  output.fd = fd;
  output.writer = &writer;
  output.capacity = backgroundBlockSize;
  output.buffer = startBackgroundWriter(writer, fd);
  return output;
}

bool writeAllOut(int fd, const char* bytes, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    ssize_t written = ::write(fd, bytes + done, length - done);
    if (written > 0)
      done += static_cast<std::size_t>(written);
    else if (!(written < 0 && errno == EINTR))
      return false;
  }
  return true;
}

void flushOutput(DxfOutput& output) {
  if (output.writer != nullptr)
    output.buffer = handOverBlock(*output.writer, output.used);
  else if (output.memory != nullptr)
    output.memory->append(output.buffer, output.used);
  else if (!output.writeFailed && !writeAllOut(output.fd, output.buffer, output.used))
    output.writeFailed = true;
  output.used = 0;
}

void finishOutput(DxfOutput& output) {
  if (output.writer == nullptr) {
    flushOutput(output);
    return;
  }
  if (!finishBackgroundWriter(*output.writer, output.used)) output.writeFailed = true;
  output.used = 0;
  output.writer = nullptr;
}

}  // namespace converter
