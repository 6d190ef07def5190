// The conversion on several threads against the conversion on one: the same DXF file, byte for
// byte, and the same counters and extents, whatever the blocks, the threads and the plot text.
#include "converter/core/parallel_conversion.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../test_files.h"

namespace converter {
namespace {

std::string number(std::mt19937& random, int maxDigits) {
  std::string digits = std::to_string(random() % 100000000);
  return digits.substr(0, 1 + random() % maxDigits);
}

// Pen-up and pen-down runs as plotting software writes them, with the line ends between. The
// pen-ups reach further out, so that the extents depend on them too.
std::string drawingText(std::mt19937& random, int polylines) {
  std::string text = "IN;SP1;\n";
  auto farOut = [&] { return (random() % 2 ? "-" : "") + number(random, 6); };
  for (int i = 0; i < polylines; ++i) {
    text += "PU" + farOut() + "," + farOut() + ";\n";
    int pairs = 1 + static_cast<int>(random() % 12);
    text += "PD";
    for (int p = 0; p < pairs; ++p) text += (p ? "," : "") + number(random, 5) + "," + number(random, 5);
    text += ";\n";
    if (random() % 9 == 0) text += "CI" + number(random, 3) + ";\n";
  }
  return text;
}

// Every instruction and oddity of the reading, mixed: ticks before and after SC, A-instructions,
// relative moves, signs, long numbers, blanks, letters it does not know.
std::string mixedText(std::mt19937& random, int tokens) {
  static const std::vector<std::string> words = {
      "PU", "PD",  "PA", "PR", "CI", "XT",   "YT", "SC",     "SP",  "AA",    "LB",     "Z",         ";",
      ";",  ";\n", ",",  ",",  " ",  "\r\n", "-",  "PU1,2;", ";PU", ";\nPU", "PD-3,4", "123456789", "9"};
  std::string text;
  for (int i = 0; i < tokens; ++i) {
    if (random() % 3 == 0)
      text += (random() % 5 == 0 ? "-" : "") + number(random, 7);
    else
      text += words[random() % words.size()];
  }
  return text;
}

class ParallelConversionTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = testing::TempDir() + "parallel_conversion_XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  struct Outcome {
    std::string dxf;
    PlotState plot;
    std::uint64_t partsTakenOver = 0;
  };

  Outcome convertOnThreads(const std::string& hpgl, std::size_t blockSize, int blockCount, int converters) {
    std::string plotPath = folder + "/plot.plt", dxfPath = folder + "/drawing.dxf";
    std::ofstream(plotPath, std::ios::binary) << hpgl;
    int plotFd = ::open(plotPath.c_str(), O_RDONLY);
    int dxfFd = ::open(dxfPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Outcome outcome;
    {
      ParallelConversion conversion;
      prepareParallelConversion(conversion, blockSize, blockCount);
      HpglReader reader;
      DxfOutput output;
      startParallelConversion(conversion, plotFd, dxfFd, converters, reader.input, output);
      convertWholePlot(reader, output, outcome.plot, nullptr, &conversion);
      EXPECT_TRUE(finishParallelConversion(conversion, output));
      outcome.partsTakenOver = conversion.partsTakenOver;
    }
    ::close(plotFd);
    ::close(dxfFd);
    EXPECT_GT(patchHeader(dxfPath, outcome.plot), 0);
    outcome.dxf = converter_tests::readFile(dxfPath);
    return outcome;
  }

  // Gives how many parts were taken over: how many depends on how the threads ran.
  std::uint64_t expectSameAsOneThread(const std::string& hpgl, std::size_t blockSize, int blockCount, int converters) {
    SCOPED_TRACE("block size " + std::to_string(blockSize) + ", " + std::to_string(blockCount) + " blocks, " +
                 std::to_string(converters) + " threads");
    MemoryConversion expected = convertInMemory(hpgl);
    Outcome outcome = convertOnThreads(hpgl, blockSize, blockCount, converters);
    EXPECT_TRUE(outcome.dxf == expected.dxf) << outcome.dxf.size() << " bytes against " << expected.dxf.size();
    EXPECT_EQ(outcome.plot.polylineCount, expected.plot.polylineCount);
    EXPECT_EQ(outcome.plot.circleCount, expected.plot.circleCount);
    EXPECT_EQ(outcome.plot.minX, expected.plot.minX);
    EXPECT_EQ(outcome.plot.maxX, expected.plot.maxX);
    EXPECT_EQ(outcome.plot.minY, expected.plot.minY);
    EXPECT_EQ(outcome.plot.maxY, expected.plot.maxY);
    return outcome.partsTakenOver;
  }

  std::string folder;
};

struct Layout {
  std::size_t blockSize;
  int blockCount;
  int converters;
};
const Layout layouts[] = {{48, 2, 1}, {97, 3, 2}, {256, 5, 3}, {333, 3, 0}, {4096, 4, 1}, {parallelBlockSize, 5, 2}};

TEST_F(ParallelConversionTest, DrawingsComeOutAsOnOneThread) {
  std::mt19937 random(7);
  std::string hpgl = drawingText(random, 3000);
  std::uint64_t partsTakenOver = 0;
  for (const Layout& layout : layouts)
    partsTakenOver += expectSameAsOneThread(hpgl, layout.blockSize, layout.blockCount, layout.converters);
  // However the threads ran, some blocks were converted ahead and taken over.
  EXPECT_GT(partsTakenOver, 0u);
}

TEST_F(ParallelConversionTest, MixedAndMalformedTextComesOutAsOnOneThread) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    std::string hpgl = mixedText(random, 3000);
    // Some end early at a Ctrl-Z, as a DOS text file does.
    if (seed % 4 == 0)
      hpgl.insert(hpgl.size() / 2,
                  "\x1A"
                  "PU5,5;PD9,9;");
    for (const Layout& layout : layouts)
      expectSameAsOneThread(hpgl, layout.blockSize, layout.blockCount, layout.converters);
  }
}

TEST_F(ParallelConversionTest, TicksTakeTheSizeInForceWhereverTheBlocksStart) {
  // SC sets the tick size far before the ticks; a part that starts after it must not draw its
  // ticks with the size of a new drawing.
  std::mt19937 random(3);
  std::string hpgl = "SC0,8000;" + drawingText(random, 200);
  for (int i = 0; i < 200; ++i) hpgl += "PU" + std::to_string(i * 40) + ",80;XT;YT;\n";
  expectSameAsOneThread(hpgl, 64, 3, 2);
}

TEST_F(ParallelConversionTest, AFailedReadEndsTheInputAndIsRemembered) {
  std::string plotPath = folder + "/plot.plt", dxfPath = folder + "/drawing.dxf";
  std::ofstream(plotPath, std::ios::binary) << "PU0,0;PD40,40;";
  // Opened for writing only, the file refuses every read.
  int plotFd = ::open(plotPath.c_str(), O_WRONLY);
  int dxfFd = ::open(dxfPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  PlotState plot;
  HpglReader reader;
  {
    ParallelConversion conversion;
    prepareParallelConversion(conversion, 64, 3);
    DxfOutput output;
    startParallelConversion(conversion, plotFd, dxfFd, 1, reader.input, output);
    convertWholePlot(reader, output, plot, nullptr, &conversion);
    EXPECT_TRUE(finishParallelConversion(conversion, output));
  }
  ::close(plotFd);
  ::close(dxfFd);
  EXPECT_TRUE(reader.input.readFailed);
  // Header and trailer, nothing between: the file is complete.
  std::string dxf = converter_tests::readFile(dxfPath);
  EXPECT_EQ(dxf.size(), headerLength + 19);
  EXPECT_TRUE(dxf.ends_with("ENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n"));
}

TEST(ResumePoints, AreFoundOnlyAfterAPenUpWithAPlainPair) {
  struct Case {
    std::string text;
    bool found;
    std::int32_t x, y;
  };
  const std::string room(30, ' ');
  const Case cases[] = {
      {";PU12,-34;" + room, true, 12, -34},
      {";\r\nPU5,6;" + room, true, 5, 6},
      {";PU12;" + room, false, 0, 0},          // one number: the second stays from before
      {";PU1.5,2;" + room, false, 0, 0},       // not a plain pair
      {"PU1,2;" + room, false, 0, 0},          // no ";" before it
      {";PU12345678,1;" + room, false, 0, 0},  // eight digits
      {";PU1,2", false, 0, 0},                 // too near the end to read safely
  };
  for (const Case& c : cases) {
    auto begin = reinterpret_cast<const unsigned char*>(c.text.data());
    ResumePoint point = firstResumePoint(begin, begin + c.text.size());
    EXPECT_EQ(point.at != nullptr, c.found) << c.text;
    if (point.at == nullptr || !c.found) continue;
    EXPECT_EQ(point.x, c.x);
    EXPECT_EQ(point.y, c.y);
    EXPECT_EQ(point.at[-1], ';');
    EXPECT_EQ(lastResumePoint(begin, begin + c.text.size()).at, point.at) << c.text;
  }
}

}  // namespace
}  // namespace converter
