#include "read_ahead.h"

#include <cerrno>
#include <unistd.h>

namespace converter {

namespace {

// Fills `block` as far as the file goes and gives the length; a failed read ends the filling and
// sets `failed`.
std::size_t fillBlock(int fd, char* block, std::size_t size, bool& failed) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::read(fd, block + done, size - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0 || errno != EINTR) {
      failed = got < 0;
      break;
    }
  }
  return done;
}

// A block that is not full ends the file: the file has ended or a read failed.
void readBlocks(void* context) {
  auto& readAhead = *static_cast<RingedFile*>(context);
  char* block = firstBlock(readAhead.ring);
  for (;;) {
    bool failed = false;
    std::size_t length = fillBlock(readAhead.fd, block, readAheadBlockSize, failed);
    if (length < readAheadBlockSize) {
      readAhead.failed = failed;
      closeRing(readAhead.ring, length);
      return;
    }
    block = queueBlock(readAhead.ring, length);
    if (block == nullptr) return;
  }
}

}  // namespace

void prepareReadAhead(RingedFile& readAhead) { prepareRing(readAhead.ring, readAheadBlockSize); }

void startReadAhead(RingedFile& readAhead, int fd) {
  readAhead.fd = fd;
  readAhead.failed = false;
  resetRing(readAhead.ring);
  readAhead.thread = startThread(readBlocks, &readAhead);
}

bool nextReadBlock(RingedFile& readAhead, const unsigned char*& bytes, std::size_t& length) {
  const char* block;
  if (!takeBlock(readAhead.ring, block, length)) return false;
  bytes = reinterpret_cast<const unsigned char*>(block);
  return true;
}

void stopReadAhead(RingedFile& readAhead) {
  if (!readAhead.thread.joinable()) return;
  cancelRing(readAhead.ring);
  readAhead.thread.join();
}

}  // namespace converter
