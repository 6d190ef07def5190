// Reads the plot file on a thread of its own: the thread fills the blocks of a ring from the file
// while the conversion reads the blocks filled before, so reading and converting overlap on two
// cores. Only for regular files, whose reads never wait for a writer.
#pragma once
#include "block_ring.h"

namespace converter {

constexpr std::size_t readAheadBlockSize = 256 * 1024;

// Obtains the blocks; called before any file is opened.
void prepareReadAhead(RingedFile& readAhead);

// Starts the thread that reads `fd`.
void startReadAhead(RingedFile& readAhead, int fd);

// The next block read, after giving back the one before; false at the end of the file, with
// `failed` set when a read failed.
bool nextReadBlock(RingedFile& readAhead, const unsigned char*& bytes, std::size_t& length);

// Stops the thread, wherever it is in the file, and waits for its end.
void stopReadAhead(RingedFile& readAhead);

}  // namespace converter
