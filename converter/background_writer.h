// Writes the DXF file on a thread of its own: the conversion fills one block of the ring while
// the thread writes the ones filled before, so converting and writing overlap on two cores.
#pragma once
#include <thread>

#include "block_ring.h"

namespace converter {

constexpr std::size_t backgroundBlockSize = 256 * 1024;

struct BackgroundWriter {
  int fd = -1;
  BlockRing ring;
  bool writeFailed = false;  // written by the thread, read after it has ended
  std::thread thread;
};

// Obtains the blocks; called before any file is opened.
void prepareBackgroundWriter(BackgroundWriter& writer);

// Starts the thread that writes to `fd`; gives the first block to fill.
char* startBackgroundWriter(BackgroundWriter& writer, int fd);

// Queues the filled block of `length` bytes; gives the next block to fill.
char* handOverBlock(BackgroundWriter& writer, std::size_t length);

// Queues the last block, waits until everything is written and ends the thread; true when every
// write succeeded.
bool finishBackgroundWriter(BackgroundWriter& writer, std::size_t length);

}  // namespace converter
