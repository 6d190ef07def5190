// A fixed ring of blocks handed from one thread to another: one side fills a block and queues it,
// the other takes the queued blocks in order. The ring bounds the memory whatever the size of the
// file the blocks carry.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "support/present_memory.h"

namespace converter {

constexpr int ringBlockCount = 4;

struct BlockRing {
  std::size_t blockSize = 0;
  support::PresentMemory storage;  // ringBlockCount blocks of blockSize bytes
  std::size_t lengths[ringBlockCount] = {};
  int filling = 0;         // the block the filling side holds (never queued)
  int oldestQueued = 0;    // the next block the taking side gets
  int queued = 0;          // blocks queued and not yet given back, the one being taken included
  bool taking = false;     // the taking side holds the oldest queued block
  bool closed = false;     // the filling side has queued its last block
  bool cancelled = false;  // the taking side wants no more blocks
  bool abandoned = false;  // both sides stop where they are
  std::mutex mutex;
  std::condition_variable changed;
};

// Obtains the blocks; called before any file is opened.
void prepareRing(BlockRing& ring, std::size_t blockSize);

// Empties the ring for a new run, before either side starts.
void resetRing(BlockRing& ring);

// Filling side: the first block to fill.
char* firstBlock(BlockRing& ring);

// Filling side: queues the filled block of `length` bytes and gives the next one to fill, waiting
// while every other block is queued; null once the taking side has cancelled.
char* queueBlock(BlockRing& ring, std::size_t length);

// Filling side: queues the last block (nothing when `length` is 0) and closes the ring.
void closeRing(BlockRing& ring, std::size_t length);

// Taking side: gives back the block taken before, if any, and waits for the oldest queued one;
// false when the ring is closed and empty.
bool takeBlock(BlockRing& ring, const char*& block, std::size_t& length);

// Taking side: asks the filling side to stop; it gets null from its next queueBlock.
void cancelRing(BlockRing& ring);

// Either side, or the owner: both sides stop where they are; no block queued is taken any more.
void abandonRing(BlockRing& ring);

// A file whose blocks a thread of its own moves through a ring: reads them into it, or writes
// them out of it.
struct RingedFile {
  int fd = -1;
  BlockRing ring;
  bool failed = false;  // a read or write failed; set by the thread before its ring closes or it ends
  std::thread thread;

  RingedFile() = default;
  RingedFile(const RingedFile&) = delete;
  RingedFile& operator=(const RingedFile&) = delete;
  // A run that ends while the thread still works (an exit that unwinds) stops the thread where it
  // is and waits for it: a thread destroyed unjoined would end the process.
  ~RingedFile();
};

// Starts `work` on a thread of its own, with every signal blocked there: signals stay with the
// main thread, which handles them between conversion steps.
std::thread startThread(void (*work)(void*), void* context);

}  // namespace converter
