#include "background_writer.h"

#include <csignal>
#include <pthread.h>

#include "dxf_output.h"

namespace converter {

namespace {

char* blockAt(BackgroundWriter& writer, int index) {
  return writer.blocks.get() + static_cast<std::size_t>(index) * backgroundBlockSize;
}

void writeQueuedBlocks(BackgroundWriter& writer) {
  std::unique_lock lock(writer.mutex);
  for (;;) {
    writer.changed.wait(lock, [&] { return writer.queued > 0 || writer.finishing; });
    if (writer.queued == 0) return;
    int index = writer.oldestQueued;
    bool skip = writer.writeFailed;  // after a failed write nothing more is written
    lock.unlock();
    bool ok = skip || writeAllOut(writer.fd, blockAt(writer, index), writer.lengths[index]);
    lock.lock();
    if (!ok) writer.writeFailed = true;
    writer.oldestQueued = (index + 1) % backgroundBlockCount;
    --writer.queued;
    writer.changed.notify_all();
  }
}

void queueBlock(BackgroundWriter& writer, std::size_t length) {
  writer.lengths[writer.filling] = length;
  ++writer.queued;
  writer.filling = (writer.filling + 1) % backgroundBlockCount;
}

}  // namespace

void prepareBackgroundWriter(BackgroundWriter& writer) {
  writer.blocks = std::make_unique<char[]>(backgroundBlockSize * backgroundBlockCount);
}

char* startBackgroundWriter(BackgroundWriter& writer, int fd) {
  writer.fd = fd;
  writer.filling = writer.oldestQueued = writer.queued = 0;
  writer.finishing = writer.writeFailed = false;
  // Signals stay with the main thread, which handles them between conversion steps.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  writer.thread = std::thread(writeQueuedBlocks, std::ref(writer));
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return blockAt(writer, 0);
}

char* handOverBlock(BackgroundWriter& writer, std::size_t length) {
  std::unique_lock lock(writer.mutex);
  queueBlock(writer, length);
  writer.changed.notify_all();
  writer.changed.wait(lock, [&] { return writer.queued < backgroundBlockCount; });
  return blockAt(writer, writer.filling);
}

bool finishBackgroundWriter(BackgroundWriter& writer, std::size_t length) {
  {
    std::lock_guard lock(writer.mutex);
    if (length > 0) queueBlock(writer, length);
    writer.finishing = true;
    writer.changed.notify_all();
  }
  writer.thread.join();
  return !writer.writeFailed;
}

}  // namespace converter
