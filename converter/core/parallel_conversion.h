// The classic conversion of a regular plot file on every core. Threads convert the blocks of the
// file ahead, each from the first pen-up with a plain pair in it to the last, where the state of
// the conversion does not depend on what came before. The reading converts the seams between
// them itself, and takes a block's part over where it arrives at its start in exactly the state
// the part was converted from; anywhere else it converts the block itself. The DXF file is the
// same, byte for byte, as that of the conversion on one thread.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "conversion.h"
#include "support/present_memory.h"

namespace converter {

constexpr std::size_t parallelBlockSize = 128 * 1024;
constexpr int parallelBlockCount = 5;

// A place right after "PU" and a plain pair, with ";" before (blanks and line ends between) and
// after, where a part of the conversion can start or end.
struct ResumePoint {
  const unsigned char* at = nullptr;  // after the closing ";"; null when there is none
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The first resume point that lies wholly in [begin, end), and the last one.
ResumePoint firstResumePoint(const unsigned char* begin, const unsigned char* end);
ResumePoint lastResumePoint(const unsigned char* begin, const unsigned char* end);

// Buffers of pieceBufferSize bytes for the parts' output: made piecesMadeAtOnce at a time when
// none is free, kept for reuse.
constexpr std::size_t pieceBufferSize = 128 * 1024;
constexpr std::size_t piecesMadeAtOnce = 2;
struct PieceBuffers {
  std::mutex mutex;
  std::vector<support::PresentMemory> all;
  std::vector<char*> free;
};

// The DXF file is written in runs that end where its offset is a multiple of this: the kernel
// then fills whole large pages of the file, and spends about a fifth less time on the writes.
constexpr std::size_t alignedWriteSize = 64 * 1024;
static_assert(alignedWriteSize <= pieceBufferSize, "the rest of a write waits in one buffer");

// The first `length` bytes of one of the buffers.
struct Piece {
  char* buffer;
  std::size_t length;
};

// The conversion of one block done ahead: its output, and the state at its two ends.
struct AheadPart {
  std::uint64_t blockIndex = UINT64_MAX;  // the block the part belongs to, once done
  bool usable = false;                    // a part was converted and can be taken over
  std::size_t startOffset = 0;            // in the block
  std::size_t endOffset = 0;
  ResumePoint start;
  bool setsTicks = false;         // an SC comes before any tick, so the tick size is its own
  bool usedAssumedTicks = false;  // a tick came before any SC: drawn with the size of a new drawing
  HpglReader endReader;           // its input is not used
  PlotState endPlot;              // counters and extents of the part alone
  std::vector<Piece> pieces;
};

// Converts the part of `length` bytes at `block` ahead; the pieces come from `buffers`.
void convertAhead(AheadPart& part, const unsigned char* block, std::size_t length, PieceBuffers& buffers);

// The reading thread reads the blocks into a ring, converts the seams, and writes the DXF file;
// the converting threads take the blocks in turn.
struct ParallelConversion final : BlockSource, ConvertedAhead {
  std::size_t blockSize = 0;
  int blockCount = 0;
  support::PresentMemory blocks;  // block n at n % blockCount
  std::vector<std::size_t> lengths;
  std::vector<AheadPart> parts;  // block n's at n % blockCount
  PieceBuffers buffers;
  int plotFd = -1;
  bool fileEnded = false;  // the last block has been read
  bool readFailed = false;
  std::uint64_t blocksTaken = 0;  // by the reading, the one it is in included
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t blocksRead = 0;     // guarded by mutex from here on; the reading alone changes it
  std::uint64_t nextUnclaimed = 0;  // the next block a converting thread takes on
  bool stopping = false;
  std::uint64_t partsTakenOver = 0;
  std::vector<std::thread> converters;

  ParallelConversion() = default;
  ParallelConversion(const ParallelConversion&) = delete;
  ParallelConversion& operator=(const ParallelConversion&) = delete;
  // Stops the converting threads and waits for them: also when a run ends by unwinding.
  ~ParallelConversion();

  bool nextBlock(const unsigned char*& bytes, std::size_t& length, bool& failed) override;
  void arrived(HpglReader& reader, DxfOutput& output, PlotState& plot) override;
};

// Obtains the blocks; called before any file is opened.
void prepareParallelConversion(ParallelConversion& conversion, std::size_t blockSize = parallelBlockSize,
                               int blockCount = parallelBlockCount);

// Starts converting ahead on `converterCount` threads (none: the reading converts every block
// itself); gives the input of `plotFd` and the output
// to `dxfFd` for runConversion(…, &conversion).
void startParallelConversion(ParallelConversion& conversion, int plotFd, int dxfFd, int converterCount,
                             PlotInput& input, DxfOutput& output);

// After the last records: writes out the rest and stops the converting threads; true when every
// write succeeded.
bool finishParallelConversion(ParallelConversion& conversion, DxfOutput& output);

// Threads that convert ahead on this machine besides the reading, which converts as well: one per
// further core, at most three.
int aheadConverterCount();

}  // namespace converter
