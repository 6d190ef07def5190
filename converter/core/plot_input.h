// The plot file as the reader sees it: a byte stream through a buffer that ends at the physical
// end of the file, at the first Ctrl-Z (1Ah) or at a failed read, whichever comes first. A regular
// file may be read ahead by a thread of its own.
#pragma once
#include <cstddef>

namespace converter {

constexpr std::size_t ioBufferSize = 32768;
constexpr unsigned char endOfTextMarker = 0x1A;  // Ctrl-Z, the end of a DOS text file

struct RingedFile;

// Hands a file's blocks to an input in order, each kept until the next is asked for.
class BlockSource {
 public:
  // The next block; false at the end of the file, with `failed` set when a read failed.
  virtual bool nextBlock(const unsigned char*& bytes, std::size_t& length, bool& failed) = 0;

 protected:
  ~BlockSource() = default;
};

struct PlotInput {
  int fd = -1;                           // no file: `bytes` is all there is
  unsigned char* storage = nullptr;      // ioBufferSize bytes that refills read into
  RingedFile* readAhead = nullptr;       // refills take its blocks instead when set
  const unsigned char* bytes = nullptr;  // the bytes not yet consumed run from here...
  const unsigned char* limit = nullptr;  // ...to here
  bool ended = false;                    // nothing more will be read
  bool readFailed = false;               // the end came from a failed read
  BlockSource* source = nullptr;         // refills take its blocks instead when set
};

// Reads the whole input from memory (tests, fuzzing); the caller keeps the bytes alive.
PlotInput memoryInput(const unsigned char* data, std::size_t size);

// Reads from an open file descriptor through the caller's buffer of ioBufferSize bytes.
PlotInput fileInput(int fd, unsigned char* storage);

// Reads a regular file through `readAhead` (prepared with prepareReadAhead) and its thread.
PlotInput readAheadInput(int fd, RingedFile& readAhead);

// Stops reading ahead, if the input does; the input has ended then.
void finishInput(PlotInput& input);

// Refills the buffer; false when the input has ended (physical end or failed read).
bool refillInput(PlotInput& input);

// True when no byte remains, the next byte is Ctrl-Z, or reading the next byte failed.
inline bool atEnd(PlotInput& input) {
  if (input.bytes == input.limit && !refillInput(input)) return true;
  if (*input.bytes == endOfTextMarker) {
    input.ended = true;
    input.limit = input.bytes;
    return true;
  }
  return false;
}

// The next byte, consumed; at the end (and after a failed read) Ctrl-Z, consuming nothing.
inline unsigned char readByte(PlotInput& input) {
  if (atEnd(input)) return endOfTextMarker;
  return *input.bytes++;
}

}  // namespace converter
