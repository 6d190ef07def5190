/*
 * Empties a DxfOutput's buffer to its sink, its writer thread, a string or its descriptor, the
 * first of these that is set, and finishes it at the end.
 */
#include "dxf_output.h"

#include "background_writer.h"
#include "support/file_io.h"

namespace converter {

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

// A sink or writer gives another buffer in exchange, so a pointer into the old one must be taken
// anew after a flush.
void flushOutput(DxfOutput& output) {
  if (output.sink != nullptr)
    output.buffer = output.sink->handOver(output.buffer, output.used);
  else if (output.writer != nullptr)
    output.buffer = handOverBlock(*output.writer, output.used);
  else if (output.memory != nullptr)
    output.memory->append(output.buffer, output.used);
  else if (!output.writeFailed && !support::writeAll(output.fd, std::string_view(output.buffer, output.used)))
    output.writeFailed = true;
  if (output.fd >= 0) output.writtenToFd += output.used;
  output.used = 0;
}

void finishOutput(DxfOutput& output) {
  if (output.writer == nullptr) {
    flushOutput(output);
    return;
  }
  // flushOutput learns nothing of writes that fail on the thread; their failure reaches
  // `writeFailed` here.
  if (!finishBackgroundWriter(*output.writer, output.used)) output.writeFailed = true;
  output.used = 0;
  output.writer = nullptr;
}

}  // namespace converter
