// The reading and writing threads when the run ends early, as an exit that unwinds does: the
// owner's end stops a thread wherever it waits, instead of ending the process or hanging.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "converter/core/background_writer.h"
#include "converter/core/read_ahead.h"

namespace converter {
namespace {

class RingedFileEnd : public testing::Test {
 protected:
  void SetUp() override {
    folder = testing::TempDir() + "ringed_file_XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string folder;
};

TEST_F(RingedFileEnd, StopsAReaderThatWaitsForRoomInTheRing) {
  std::string path = folder + "/plot.plt";
  // More blocks than the ring holds, so the thread waits for the taking side that never comes.
  std::ofstream(path, std::ios::binary) << std::string(readAheadBlockSize * (ringBlockCount + 2), 'P');
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  {
    auto readAhead = std::make_unique<RingedFile>();
    prepareReadAhead(*readAhead);
    startReadAhead(*readAhead, fd);
    const unsigned char* bytes;
    std::size_t length;
    ASSERT_TRUE(nextReadBlock(*readAhead, bytes, length));
    EXPECT_EQ(length, readAheadBlockSize);
  }
  ::close(fd);
}

TEST_F(RingedFileEnd, StopsAWriterThatWaitsForMoreBlocks) {
  std::string path = folder + "/drawing.dxf";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  {
    auto writer = std::make_unique<RingedFile>();
    prepareBackgroundWriter(*writer);
    char* block = startBackgroundWriter(*writer, fd);
    std::fill(block, block + backgroundBlockSize, 'D');
    handOverBlock(*writer, backgroundBlockSize);
  }
  ::close(fd);
  // Whatever was handed over may or may not be written; nothing beyond it is.
  EXPECT_LE(std::filesystem::file_size(path), backgroundBlockSize);
}

}  // namespace
}  // namespace converter
