/*
 * Keeps the span from bytes to limit filled for the plot reader, whichever origin the input was
 * set up with. refillInput asks the block source first, then the read-ahead ring, then the
 * descriptor, and with none of them simply ends the input. Once ended is set, no further refill
 * touches an origin. An input read ahead has a running thread behind it, which finishInput stops.
 */
#include "plot_input.h"

#include <unistd.h>
#include <cerrno>

#include "read_ahead.h"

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
  // An empty span, so the first atEnd goes straight to a refill.
  input.bytes = storage;
  input.limit = storage;
  return input;
}

PlotInput readAheadInput(int fd, RingedFile& readAhead) {
  PlotInput input;
  input.fd = fd;
  input.readAhead = &readAhead;
  startReadAhead(readAhead, fd);
  return input;
}

void finishInput(PlotInput& input) {
  if (input.readAhead == nullptr) return;
  stopReadAhead(*input.readAhead);
  // Makes a second call do nothing; moving bytes up to limit below drops whatever was not
  // consumed.
  input.readAhead = nullptr;
  input.ended = true;
  input.bytes = input.limit;
}

bool refillInput(PlotInput& input) {
  if (input.ended) return false;
  if (input.source != nullptr) {
    std::size_t length = 0;
    bool failed = false;
    if (input.source->nextBlock(input.bytes, length, failed)) {
      input.limit = input.bytes + length;
      return true;
    }
    input.readFailed = failed;
    input.ended = true;
    return false;
  }
  if (input.readAhead != nullptr) {
    std::size_t length = 0;
    if (nextReadBlock(*input.readAhead, input.bytes, length)) {
      input.limit = input.bytes + length;
      return true;
    }
    input.readFailed = input.readAhead->failed;
    input.ended = true;
    return false;
  }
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
    // A signal that interrupts the read is no failure, so it is tried again; 0 is the end of the
    // file and leaves readFailed false.
    if (got < 0 && errno == EINTR) continue;
    input.readFailed = got < 0;
    input.ended = true;
    return false;
  }
}

}  // namespace converter
