// Writes the DXF file on a thread of its own: the conversion fills one block of the ring while
// the thread writes the ones filled before, so converting and writing overlap on two cores.
#pragma once
#include "block_ring.h"

namespace converter {

constexpr std::size_t backgroundBlockSize = 256 * 1024;

// Obtains the blocks; called before any file is opened.
void prepareBackgroundWriter(RingedFile& writer);

// Starts the thread that writes to `fd`; gives the first block to fill.
char* startBackgroundWriter(RingedFile& writer, int fd);

// Queues the filled block of `length` bytes; gives the next block to fill.
char* handOverBlock(RingedFile& writer, std::size_t length);

// Queues the last block, waits until everything is written and ends the thread; true when every
// write succeeded.
bool finishBackgroundWriter(RingedFile& writer, std::size_t length);

}  // namespace converter
