#include "background_writer.h"

#include "support/file_io.h"

namespace converter {

namespace {

// After a failed write nothing more is written; the blocks are still taken so the run goes on.
void writeQueuedBlocks(void* context) {
  auto& writer = *static_cast<RingedFile*>(context);
  const char* block;
  std::size_t length;
  while (takeBlock(writer.ring, block, length))
    if (!writer.failed && !support::writeAll(writer.fd, std::string_view(block, length))) writer.failed = true;
}

}  // namespace

void prepareBackgroundWriter(RingedFile& writer) { prepareRing(writer.ring, backgroundBlockSize); }

char* startBackgroundWriter(RingedFile& writer, int fd) {
  writer.fd = fd;
  writer.failed = false;
  resetRing(writer.ring);
  writer.thread = startThread(writeQueuedBlocks, &writer);
  return firstBlock(writer.ring);
}

char* handOverBlock(RingedFile& writer, std::size_t length) { return queueBlock(writer.ring, length); }

bool finishBackgroundWriter(RingedFile& writer, std::size_t length) {
  closeRing(writer.ring, length);
  writer.thread.join();
  return !writer.failed;
}

}  // namespace converter
