#include "parallel_conversion.h"

#include <algorithm>
#include <cstring>

#include "block_ring.h"
#include "plain_number.h"
#include "support/file_io.h"

namespace converter {

namespace {

// Output pieces one part may fill: a block of plot text that writes more (ticks, mostly) is taken
// over only up to there, and converted on by the reading, so that memory stays bounded.
constexpr std::size_t maxPiecesPerPart = 16;

// The resume point whose ";" stands at `semicolon`, if it is one and fits before `end`.
ResumePoint resumePointAt(const unsigned char* semicolon, const unsigned char* end) {
  ResumePoint point;
  point.at = afterPenUpPair(semicolon + 1, end, point.x, point.y);
  return point.at != nullptr ? point : ResumePoint{};
}

// The state of a conversion right after the pen-up of `start`, whatever came before it.
void startAt(const ResumePoint& start, HpglReader& reader, PlotState& plot) {
  reader.lookahead = ';';
  reader.currentCommand = PlotCommand::PU;
  reader.firstNumber = start.x;
  reader.secondNumber = start.y;
  reader.hasNumbers = true;
  reader.mnemonicRecognised = true;
  setPen(plot, start.x, start.y);
}

// Everything the calls after the resume point read of the conversion's state, as the part assumed it.
bool continuesAsAssumed(const HpglReader& reader, const PlotState& plot, const AheadPart& part) {
  return reader.lookahead == ';' && reader.currentCommand == PlotCommand::PU && reader.firstNumber == part.start.x &&
         reader.secondNumber == part.start.y && !plot.polylineOpen && plot.penX == drawingUnits(part.start.x) &&
         plot.penY == drawingUnits(part.start.y) &&
         (!part.usedAssumedTicks || plot.tickHalfLength == PlotState{}.tickHalfLength);
}

// The part's counters and extents added to the conversion's, and its end state taken over.
void takeOverPlot(PlotState& plot, const PlotState& partPlot, bool setsTicks) {
  PlotState merged = partPlot;
  merged.minX = std::min(plot.minX, partPlot.minX);
  merged.minY = std::min(plot.minY, partPlot.minY);
  merged.maxX = std::max(plot.maxX, partPlot.maxX);
  merged.maxY = std::max(plot.maxY, partPlot.maxY);
  merged.polylineCount += plot.polylineCount;
  merged.circleCount += plot.circleCount;
  if (partPlot.circleCount == 0) merged.circleRadius = plot.circleRadius;
  if (!setsTicks) merged.tickHalfLength = plot.tickHalfLength;
  plot = merged;
}

// The part's reader state taken over; the input stays the reading's own.
void takeOverReader(HpglReader& reader, const HpglReader& partReader) {
  PlotInput input = reader.input;
  reader = partReader;
  reader.input = input;
}

char* takeBuffer(PieceBuffers& buffers) {
  std::lock_guard lock(buffers.mutex);
  if (!buffers.free.empty()) {
    char* buffer = buffers.free.back();
    buffers.free.pop_back();
    return buffer;
  }
  char* made = buffers.all.emplace_back(piecesMadeAtOnce * pieceBufferSize).data();
  for (std::size_t i = 1; i < piecesMadeAtOnce; ++i) buffers.free.push_back(made + i * pieceBufferSize);
  return made;
}

void giveBackBuffer(PieceBuffers& buffers, char* buffer) {
  std::lock_guard lock(buffers.mutex);
  buffers.free.push_back(buffer);
}

// Collects the filled buffers of a part.
struct PartPieces final : OutputSink {
  PieceBuffers& buffers;
  std::vector<Piece>& pieces;
  PartPieces(PieceBuffers& from, std::vector<Piece>& into) : buffers(from), pieces(into) {}
  char* handOver(char* filled, std::size_t length) override {
    if (length == 0) return filled;
    pieces.push_back({filled, length});
    return takeBuffer(buffers);
  }
};

void giveBackPieces(AheadPart& part, PieceBuffers& buffers) {
  for (const Piece& piece : part.pieces) giveBackBuffer(buffers, piece.buffer);
  part.pieces.clear();
}

// Where block `index` is read into.
char* blockStorage(const ParallelConversion& conversion, std::uint64_t index) {
  return conversion.blocks.data() + index % static_cast<std::uint64_t>(conversion.blockCount) * conversion.blockSize;
}

const unsigned char* blockAt(const ParallelConversion& conversion, std::uint64_t index) {
  return reinterpret_cast<const unsigned char*>(blockStorage(conversion, index));
}

AheadPart& partOf(ParallelConversion& conversion, std::uint64_t index) {
  return conversion.parts[index % static_cast<std::uint64_t>(conversion.blockCount)];
}

void convertBlocksAhead(void* context) {
  auto& conversion = *static_cast<ParallelConversion*>(context);
  for (;;) {
    std::uint64_t index;
    std::size_t length;
    {
      std::unique_lock lock(conversion.mutex);
      index = conversion.nextUnclaimed++;
      conversion.changed.wait(
          lock, [&] { return conversion.blocksRead > index || conversion.fileEnded || conversion.stopping; });
      if (conversion.blocksRead <= index || conversion.stopping) return;
      length = conversion.lengths[index % static_cast<std::uint64_t>(conversion.blockCount)];
    }
    // The reading gave this block's slot and part up before it read the block into it.
    AheadPart& part = partOf(conversion, index);
    convertAhead(part, blockAt(conversion, index), length, conversion.buffers);
    std::lock_guard lock(conversion.mutex);
    part.blockIndex = index;
    conversion.changed.notify_all();
  }
}

// Reads blocks into every slot the reading does not hold, so the converting threads find them.
void readAhead(ParallelConversion& conversion) {
  while (!conversion.fileEnded) {
    std::uint64_t next = conversion.blocksRead;  // only this thread changes it
    if (next >= conversion.blocksTaken + static_cast<std::uint64_t>(conversion.blockCount)) return;
    bool failed = false;
    std::size_t length =
        support::readFully(conversion.plotFd, blockStorage(conversion, next), conversion.blockSize, failed);
    std::lock_guard lock(conversion.mutex);
    if (length > 0) {
      conversion.lengths[next % static_cast<std::uint64_t>(conversion.blockCount)] = length;
      ++conversion.blocksRead;
    }
    if (length < conversion.blockSize) {
      conversion.fileEnded = true;
      conversion.readFailed = failed;
    }
    conversion.changed.notify_all();
  }
}

void stopConverters(ParallelConversion& conversion) {
  {
    std::lock_guard lock(conversion.mutex);
    conversion.stopping = true;
    conversion.changed.notify_all();
  }
  for (std::thread& converter : conversion.converters)
    if (converter.joinable()) converter.join();
  conversion.converters.clear();
}

// Writes `pieces` after what the reading's own buffer holds, up to where the file's offset is a
// multiple of alignedWriteSize when the last piece holds what lies beyond; that rest waits at the
// start of the reading's buffer. Gives the buffers back.
void writeInOrder(ParallelConversion& conversion, DxfOutput& output, std::vector<Piece>& pieces) {
  std::vector<std::string_view> parts;
  parts.reserve(pieces.size() + 1);
  parts.emplace_back(output.buffer, output.used);
  std::size_t total = output.used;
  for (const Piece& piece : pieces) {
    parts.emplace_back(piece.buffer, piece.length);
    total += piece.length;
  }
  std::size_t rest = (output.writtenToFd + total) % alignedWriteSize;
  if (pieces.empty() || rest >= pieces.back().length) rest = 0;
  std::string_view waiting = parts.back().substr(parts.back().size() - rest);
  parts.back().remove_suffix(rest);
  if (!output.writeFailed && !support::writeAll(output.fd, parts)) output.writeFailed = true;
  output.writtenToFd += total - rest;
  std::memcpy(output.buffer, waiting.data(), waiting.size());
  output.used = waiting.size();
  for (const Piece& piece : pieces) giveBackBuffer(conversion.buffers, piece.buffer);
  pieces.clear();
}

}  // namespace

ResumePoint firstResumePoint(const unsigned char* begin, const unsigned char* end) {
  for (const unsigned char* at = begin; at != end;) {
    const void* found = std::memchr(at, ';', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    auto semicolon = static_cast<const unsigned char*>(found);
    ResumePoint point = resumePointAt(semicolon, end);
    if (point.at != nullptr) return point;
    at = semicolon + 1;
  }
  return {};
}

ResumePoint lastResumePoint(const unsigned char* begin, const unsigned char* end) {
  if (end - begin < plainNumbersRoom + 3) return {};
  for (const unsigned char* semicolon = end - (plainNumbersRoom + 3); semicolon >= begin; --semicolon) {
    if (*semicolon != ';') continue;
    ResumePoint point = resumePointAt(semicolon, end);
    if (point.at != nullptr) return point;
    if (semicolon == begin) break;
  }
  return {};
}

void convertAhead(AheadPart& part, const unsigned char* block, std::size_t length, PieceBuffers& buffers) {
  part.usable = false;
  part.pieces.clear();
  const unsigned char* end = block + length;
  ResumePoint start = firstResumePoint(block, end);
  if (start.at == nullptr) return;
  ResumePoint last = lastResumePoint(start.at, end);
  if (last.at == nullptr) return;

  HpglReader reader;
  reader.input = memoryInput(start.at, static_cast<std::size_t>(last.at - start.at));
  PlotState plot;
  startAt(start, reader, plot);
  PartPieces pieces(buffers, part.pieces);
  DxfOutput output;
  output.sink = &pieces;
  output.capacity = pieceBufferSize;
  output.buffer = takeBuffer(buffers);
  part.setsTicks = part.usedAssumedTicks = false;
  do {
    ConversionStep step = convertNextCommand(reader, output, plot, true);
    if (!step.carriedOut) continue;
    if (step.command == PlotCommand::SC) part.setsTicks = true;
    bool tick = step.command == PlotCommand::XT || step.command == PlotCommand::YT;
    if (tick && !part.setsTicks) part.usedAssumedTicks = true;
  } while (!reader.endOfInput && part.pieces.size() < maxPiecesPerPart);
  flushOutput(output);
  giveBackBuffer(buffers, output.buffer);
  // A call that reached past the part's end saw an end the plot does not have there; a Ctrl-Z,
  // which moved the limit to itself, ends the plot there, and the reading alone deals with that.
  if (reader.lookahead == endOfTextMarker || reader.input.limit != last.at) {
    giveBackPieces(part, buffers);
    return;
  }
  part.usable = true;
  part.start = start;
  part.startOffset = static_cast<std::size_t>(start.at - block);
  part.endOffset = static_cast<std::size_t>(reader.input.bytes - block);
  part.endReader = reader;
  part.endPlot = plot;
}

bool ParallelConversion::nextBlock(const unsigned char*& bytes, std::size_t& length, bool& failed) {
  // Whatever the block in hand's part still holds was not taken over.
  if (blocksTaken > 0) giveBackPieces(partOf(*this, blocksTaken - 1), buffers);
  resumeAt = nullptr;
  readAhead(*this);
  std::uint64_t index = blocksTaken;
  AheadPart& part = partOf(*this, index);
  {
    std::unique_lock lock(mutex);
    if (blocksRead <= index) {
      failed = readFailed;
      return false;
    }
    // The reading converts the blocks no thread has taken on yet, this one included, as the threads
    // do, until this block's part is there.
    while (part.blockIndex != index) {
      if (nextUnclaimed >= blocksRead) {
        changed.wait(lock);
        continue;
      }
      std::uint64_t ahead = nextUnclaimed++;
      lock.unlock();
      AheadPart& aheadPart = partOf(*this, ahead);
      convertAhead(aheadPart, blockAt(*this, ahead), lengths[ahead % static_cast<std::uint64_t>(blockCount)], buffers);
      lock.lock();
      aheadPart.blockIndex = ahead;
      changed.notify_all();
    }
  }
  ++blocksTaken;
  bytes = blockAt(*this, index);
  length = lengths[index % static_cast<std::uint64_t>(blockCount)];
  resumeAt = part.usable ? bytes + part.startOffset : nullptr;
  return true;
}

void ParallelConversion::arrived(HpglReader& reader, DxfOutput& output, PlotState& plot) {
  resumeAt = nullptr;
  AheadPart& part = partOf(*this, blocksTaken - 1);
  if (!continuesAsAssumed(reader, plot, part)) return;
  writeInOrder(*this, output, part.pieces);
  ++partsTakenOver;
  takeOverReader(reader, part.endReader);
  takeOverPlot(plot, part.endPlot, part.setsTicks);
  reader.input.bytes = blockAt(*this, blocksTaken - 1) + part.endOffset;
  reader.endOfInput = atEnd(reader.input);
}

ParallelConversion::~ParallelConversion() { stopConverters(*this); }

void prepareParallelConversion(ParallelConversion& conversion, std::size_t blockSize, int blockCount) {
  conversion.blockSize = blockSize;
  conversion.blockCount = std::max(blockCount, 2);
  auto count = static_cast<std::size_t>(conversion.blockCount);
  conversion.blocks = support::PresentMemory(blockSize * count);
  conversion.lengths.assign(count, 0);
  conversion.parts = std::vector<AheadPart>(count);
}

void startParallelConversion(ParallelConversion& conversion, int plotFd, int dxfFd, int converterCount,
                             PlotInput& input, DxfOutput& output) {
  conversion.plotFd = plotFd;
  input = PlotInput{};
  input.fd = plotFd;
  input.source = &conversion;
  output = DxfOutput{};
  output.fd = dxfFd;
  output.capacity = pieceBufferSize;
  output.buffer = takeBuffer(conversion.buffers);
  for (int i = 0; i < converterCount; ++i)
    conversion.converters.push_back(startThread(convertBlocksAhead, &conversion));
}

bool finishParallelConversion(ParallelConversion& conversion, DxfOutput& output) {
  flushOutput(output);
  stopConverters(conversion);
  return !output.writeFailed;
}

int aheadConverterCount() {
  unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 4u)) - 1;
}

}  // namespace converter
