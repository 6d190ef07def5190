// The DXF file as the writer fills it: a buffer written out in whole blocks, to a file descriptor
// or (tests, fuzzing) to memory; a file may be written on a thread of its own. A failed write is
// remembered, never retried.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "plot_input.h"

namespace converter {

struct RingedFile;

// Takes the filled buffers of an output in order, and gives the next buffer to fill.
class OutputSink {
 public:
  virtual char* handOver(char* filled, std::size_t length) = 0;

 protected:
  ~OutputSink() = default;
};

struct DxfOutput {
  int fd = -1;
  std::string* memory = nullptr;  // used instead of the file when set
  RingedFile* writer = nullptr;   // writes the file's blocks when set
  OutputSink* sink = nullptr;     // takes the filled buffers when set
  char* buffer = nullptr;         // `capacity` bytes
  std::size_t capacity = ioBufferSize;
  std::size_t used = 0;
  std::uint64_t writtenToFd = 0;  // bytes handed to `fd`, by flushOutput and by writers beside it
  bool writeFailed = false;
};

DxfOutput memoryOutput(std::string& memory, char* buffer);

// Writes to `fd` through the blocks of `writer` (prepared with prepareBackgroundWriter) and its thread.
DxfOutput backgroundOutput(int fd, RingedFile& writer);

// Writes out what the buffer holds.
void flushOutput(DxfOutput& output);

// Writes out the rest and, for a background output, waits until its thread has written everything.
void finishOutput(DxfOutput& output);

// Room for `length` more bytes at the end of the buffer (length at most `capacity`).
inline char* reserveOutput(DxfOutput& output, std::size_t length) {
  if (output.used + length > output.capacity) flushOutput(output);
  return output.buffer + output.used;
}

inline void appendOutput(DxfOutput& output, std::string_view text) {
  std::memcpy(reserveOutput(output, text.size()), text.data(), text.size());
  output.used += text.size();
}

}  // namespace converter
