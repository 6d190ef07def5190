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
  auto& readAhead = *static_cast<ReadAhead*>(context);
  char* block = readAhead.firstBlock;
  for (;;) {
    bool failed = false;
    std::size_t length = fillBlock(readAhead.fd, block, readAheadBlockSize, failed);
    if (length < readAheadBlockSize) {
      readAhead.readFailed = failed;
      closeRing(readAhead.ring, length);
      return;
    }
    block = queueBlock(readAhead.ring, length);
    if (block == nullptr) return;
  }
}

}  // namespace

void prepareReadAhead(ReadAhead& readAhead) { prepareRing(readAhead.ring, readAheadBlockSize); }

void startReadAhead(ReadAhead& readAhead, int fd) {
  readAhead.fd = fd;
  readAhead.readFailed = false;
  readAhead.holdingBlock = false;
  readAhead.firstBlock = resetRing(readAhead.ring);
  readAhead.thread = startThread(readBlocks, &readAhead);
}

bool nextReadBlock(ReadAhead& readAhead, const unsigned char*& bytes, std::size_t& length) {
  if (readAhead.holdingBlock) giveBackBlock(readAhead.ring);
  const char* block;
  readAhead.holdingBlock = takeBlock(readAhead.ring, block, length);
  if (readAhead.holdingBlock) bytes = reinterpret_cast<const unsigned char*>(block);
  return readAhead.holdingBlock;
}

void stopReadAhead(ReadAhead& readAhead) {
  if (!readAhead.thread.joinable()) return;
  cancelRing(readAhead.ring);
  readAhead.thread.join();
}

}  // namespace converter
