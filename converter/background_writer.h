// Writes the DXF file on a thread of its own: the conversion fills one block while the thread
// writes the ones filled before, so converting and writing overlap on two cores. A fixed ring of
// blocks bounds the memory whatever the size of the file.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

namespace converter {

constexpr std::size_t backgroundBlockSize = 256 * 1024;
constexpr int backgroundBlockCount = 4;

struct BackgroundWriter {
  int fd = -1;
  std::unique_ptr<char[]> blocks;  // backgroundBlockCount blocks of backgroundBlockSize bytes
  std::size_t lengths[backgroundBlockCount] = {};
  int filling = 0;         // the block the conversion fills (its own, never queued)
  int oldestQueued = 0;    // the next block the thread writes
  int queued = 0;          // blocks handed over and not yet written
  bool finishing = false;  // nothing more will be handed over
  bool writeFailed = false;
  std::mutex mutex;
  std::condition_variable changed;
  std::thread thread;
};

// Obtains the blocks; called before any file is opened.
void prepareBackgroundWriter(BackgroundWriter& writer);

// Starts the thread that writes to `fd`; gives the first block to fill.
char* startBackgroundWriter(BackgroundWriter& writer, int fd);

// Queues the filled block of `length` bytes; gives the next block to fill, waiting while every
// other block is still queued.
char* handOverBlock(BackgroundWriter& writer, std::size_t length);

// Queues the last block, waits until everything is written and ends the thread; true when every
// write succeeded.
bool finishBackgroundWriter(BackgroundWriter& writer, std::size_t length);

}  // namespace converter
