/*
 * Passes filled blocks from one thread to another in ring order. While both run, counters and
 * flags change under the mutex, but block contents are filled and read outside it; that works
 * because a block counted in `queued` is not given out for filling.
 */
#include "block_ring.h"

#include <pthread.h>
#include <csignal>

namespace converter {

namespace {

char* blockAt(BlockRing& ring, int index) {
  return ring.storage.data() + static_cast<std::size_t>(index) * ring.blockSize;
}

void queueFilled(BlockRing& ring, std::size_t length) {
  ring.lengths[ring.filling] = length;
  ++ring.queued;
  ring.filling = (ring.filling + 1) % ringBlockCount;
}

}  // namespace

void prepareRing(BlockRing& ring, std::size_t blockSize) {
  ring.blockSize = blockSize;
  ring.storage = support::PresentMemory(blockSize * ringBlockCount);
}

// Takes no lock, so it must run before the thread starts.
void resetRing(BlockRing& ring) {
  ring.filling = ring.oldestQueued = ring.queued = 0;
  ring.taking = ring.closed = ring.cancelled = ring.abandoned = false;
}

char* firstBlock(BlockRing& ring) { return blockAt(ring, 0); }

char* queueBlock(BlockRing& ring, std::size_t length) {
  std::unique_lock lock(ring.mutex);
  if (ring.cancelled) return nullptr;
  queueFilled(ring, length);
  ring.changed.notify_all();
  // With all blocks queued, `filling` has come round to the oldest one, which may still be in use
  // by the taker.
  ring.changed.wait(lock, [&] { return ring.queued < ringBlockCount || ring.cancelled; });
  return ring.cancelled ? nullptr : blockAt(ring, ring.filling);
}

void closeRing(BlockRing& ring, std::size_t length) {
  std::lock_guard lock(ring.mutex);
  if (length > 0 && !ring.cancelled) queueFilled(ring, length);
  ring.closed = true;
  ring.changed.notify_all();
}

bool takeBlock(BlockRing& ring, const char*& block, std::size_t& length) {
  std::unique_lock lock(ring.mutex);
  // The block given out last stays queued until this next call, so it cannot be refilled while it
  // is being read.
  if (ring.taking) {
    ring.oldestQueued = (ring.oldestQueued + 1) % ringBlockCount;
    --ring.queued;
    ring.changed.notify_all();
  }
  // After closing, the blocks still queued are given out first; only abandoning drops them.
  ring.changed.wait(lock, [&] { return ring.queued > 0 || ring.closed; });
  ring.taking = ring.queued > 0 && !ring.abandoned;
  if (!ring.taking) return false;
  block = blockAt(ring, ring.oldestQueued);
  length = ring.lengths[ring.oldestQueued];
  return true;
}

void cancelRing(BlockRing& ring) {
  std::lock_guard lock(ring.mutex);
  ring.cancelled = true;
  ring.changed.notify_all();
}

void abandonRing(BlockRing& ring) {
  std::lock_guard lock(ring.mutex);
  ring.abandoned = ring.cancelled = ring.closed = true;
  ring.changed.notify_all();
}

RingedFile::~RingedFile() {
  if (!thread.joinable()) return;
  // Destroying a joinable std::thread would end the program, so the thread is released from its
  // wait and joined.
  abandonRing(ring);
  thread.join();
}

std::thread startThread(void (*work)(void*), void* context) {
  // A new thread inherits the signal mask, so signals sent to the process are left to other
  // threads; the caller's own mask is put back afterwards.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  std::thread thread(work, context);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

}  // namespace converter
