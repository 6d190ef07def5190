/*
 * A thread fills the blocks of a ring from the file while nextReadBlock hands them out in order.
 * The ring is prepared once, then each run goes from startReadAhead to stopReadAhead.
 */
#include "read_ahead.h"

#include "support/file_io.h"

namespace converter {

namespace {

// A block that is not full ends the file: the file has ended or a read failed.
void readBlocks(void* context) {
  auto& readAhead = *static_cast<RingedFile*>(context);
  char* block = firstBlock(readAhead.ring);
  for (;;) {
    bool failed = false;
    std::size_t length = support::readFully(readAhead.fd, block, readAheadBlockSize, failed);
    if (length < readAheadBlockSize) {
      // Stored before the ring is closed, because refillInput looks at it as soon as nextReadBlock
      // returns false.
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
  // Must precede the thread, which asks for its first block at once.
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
  // Cancelling comes first, or the join could have to wait for the rest of the file to be read.
  cancelRing(readAhead.ring);
  readAhead.thread.join();
}

}  // namespace converter
