// The DXF file as the writer fills it: one 32768-byte buffer written out in whole blocks, to a
// file descriptor or (tests, fuzzing) to memory. A failed write is remembered, never retried.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "plot_input.h"

namespace converter {

struct DxfOutput {
  int fd = -1;
  std::string* memory = nullptr;  // used instead of the file when set
  char* buffer = nullptr;         // ioBufferSize bytes
  std::size_t used = 0;
  bool writeFailed = false;
};

DxfOutput fileOutput(int fd, char* buffer);
DxfOutput memoryOutput(std::string& memory, char* buffer);

// Writes out what the buffer holds.
void flushOutput(DxfOutput& output);

// Room for `length` more bytes at the end of the buffer (length at most ioBufferSize).
inline char* reserveOutput(DxfOutput& output, std::size_t length) {
  if (output.used + length > ioBufferSize) flushOutput(output);
  return output.buffer + output.used;
}

inline void appendOutput(DxfOutput& output, std::string_view text) {
  std::memcpy(reserveOutput(output, text.size()), text.data(), text.size());
  output.used += text.size();
}

}  // namespace converter
