#include "background_writer.h"

#include "dxf_output.h"

namespace converter {

namespace {

// After a failed write nothing more is written; the blocks are still taken so the run goes on.
void writeQueuedBlocks(void* context) {
  auto& writer = *static_cast<BackgroundWriter*>(context);
  const char* block;
  std::size_t length;
  while (takeBlock(writer.ring, block, length)) {
    if (!writer.writeFailed && !writeAllOut(writer.fd, block, length)) writer.writeFailed = true;
    giveBackBlock(writer.ring);
  }
}

}  // namespace

void prepareBackgroundWriter(BackgroundWriter& writer) { prepareRing(writer.ring, backgroundBlockSize); }

char* startBackgroundWriter(BackgroundWriter& writer, int fd) {
  writer.fd = fd;
  writer.writeFailed = false;
  char* first = resetRing(writer.ring);
  writer.thread = startThread(writeQueuedBlocks, &writer);
  return first;
}

char* handOverBlock(BackgroundWriter& writer, std::size_t length) { return queueBlock(writer.ring, length); }

bool finishBackgroundWriter(BackgroundWriter& writer, std::size_t length) {
  closeRing(writer.ring, length);
  writer.thread.join();
  return !writer.writeFailed;
}

}  // namespace converter
