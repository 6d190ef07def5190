// The reader's calls for short inputs, written as one line per input: each call shows its command,
// its numbers when it read any, "~" before it when it recognised no mnemonic, and "end" when the
// input had ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "converter/core/hpgl_reader.h"
#include "converter/core/plain_number.h"
#include "tests/converter/test_files.h"

namespace converter {
namespace {

const char* commandName(PlotCommand command) {
  static const char* const names[] = {"NoCommand", "PA", "PD", "PR", "PU", "CI", "SP", "XT", "YT", "SC"};
  return names[static_cast<int>(command)];
}

std::string describeCall(const HpglReader& reader, PlotCommand command) {
  std::string text = reader.mnemonicRecognised ? "" : "~";
  text += commandName(command);
  if (reader.hasNumbers)
    text += "(" + std::to_string(reader.firstNumber) + "," + std::to_string(reader.secondNumber) + ")";
  if (reader.endOfInput) text += " end";
  return text;
}

// All calls until the input has ended, as the run makes them.
std::string describeCalls(HpglReader& reader) {
  std::string text;
  for (int call = 0; call < 10000; ++call) {
    PlotCommand command = nextCommand(reader);
    if (!text.empty()) text += "; ";
    text += describeCall(reader, command);
    if (reader.endOfInput) return text;
  }
  return text + "; (no end)";
}

std::string callsFor(const std::string& hpgl) {
  HpglReader reader;
  reader.input = memoryInput(reinterpret_cast<const unsigned char*>(hpgl.data()), hpgl.size());
  return describeCalls(reader);
}

struct ReaderCase {
  std::string input;
  std::string calls;
};

class ReaderCalls : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderCalls, DeliverExactlyTheseCalls) { EXPECT_EQ(callsFor(GetParam().input), GetParam().calls); }

// Numbers with plenty of bytes behind them are read in one pass over the buffer; bytes after a
// Ctrl-Z give that room without changing a single call.
TEST_P(ReaderCalls, SameWithRoomBehindTheEnd) {
  EXPECT_EQ(callsFor(GetParam().input + "\x1A" + std::string(40, '7')), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Documented, ReaderCalls,
    testing::Values(ReaderCase{"", "~NoCommand end"},
                    ReaderCase{"PU0,0;PD100,0,100,100;", "PU(0,0); PD(100,0); ~PD(100,100) end"},
                    ReaderCase{"PA-10,-20;", "PA(-10,-20) end"}, ReaderCase{"PA10,20", "PA(10,20) end"},
                    ReaderCase{"PA 10 , 20;", "PA(10,20) end"}, ReaderCase{"PA10 20;", "PA(1020,0) end"},
                    ReaderCase{"PA10.5,20;", "PA(10,0); ~PA; ~PA(20,0) end"},
                    ReaderCase{"pa10,10;", "NoCommand; NoCommand(10,10) end"},
                    ReaderCase{"IN;SP1;", "NoCommand; NoCommand; SP(1,0) end"},
                    ReaderCase{"AA100,100,90;PD;", "PU; PD end"}, ReaderCase{"PA2147483648,5;", "PA(0,5) end"},
                    ReaderCase{"PA1-2,5;", "PA(0,5) end"}, ReaderCase{"PA10,;", "PA(10,0) end"}));

INSTANTIATE_TEST_SUITE_P(
    Quirks, ReaderCalls,
    testing::Values(
        // A line end after the last instruction gives one more call that repeats the command.
        ReaderCase{"CI80;\r\n", "CI(80,0); ~CI end"}, ReaderCase{"XT;\n", "XT; ~XT end"},
        // Control characters vanish everywhere, also inside numbers.
        ReaderCase{"PA1\t0,2\r\n0;", "PA(10,20) end"},
        // A blank as the very last byte still starts a second number, which is then empty.
        ReaderCase{"PA5,7;PA10 ", "PA(5,7); PA(10,0) end"},
        // An unlisted second letter keeps the command in force and lends it the numbers.
        ReaderCase{"PD10,10;PW5;", "PD(10,10); ~PD(5,10) end"}, ReaderCase{"PD1,2;CX3,4;", "PD(1,2); ~PD(3,4) end"},
        // A digit where a mnemonic was looked for is lost.
        ReaderCase{"PA;5,6;", "PA; ~PA; ~PA(6,0) end"},
        ReaderCase{"PA-2147483648,-2147483647;", "PA(0,-2147483647) end"},
        ReaderCase{"PA2147483647,-;", "PA(2147483647,0) end"},
        // An A-instruction ends at ";", at any byte below ",", or at the end.
        ReaderCase{"AR5+PD1,1;", "PU; PD(1,1) end"}, ReaderCase{"AA10,10", "PU end"},
        ReaderCase{"LB;", "NoCommand; NoCommand end"}, ReaderCase{"\x80\xFF[", "NoCommand; NoCommand end"},
        ReaderCase{"SC0,500;YT;", "SC(0,500); YT end"}, ReaderCase{"PR-40,40;", "PR(-40,40) end"}));

INSTANTIATE_TEST_SUITE_P(EndMarker, ReaderCalls,
                         testing::Values(ReaderCase{"PA10,20;\x1APD5,5;", "PA(10,20) end"},
                                         ReaderCase{"PA10,20\x1A", "PA(10,20) end"},
                                         ReaderCase{"PA10\x1A,20;", "PA(10,0) end"},
                                         ReaderCase{std::string("\x1A", 1), "~NoCommand end"},
                                         ReaderCase{std::string("PD1,1;\0\0", 8), "PD(1,1); ~PD end"}));

INSTANTIATE_TEST_SUITE_P(LongNumbers, ReaderCalls,
                         testing::Values(ReaderCase{"PA" + std::string(300, '1') + ",5;", "PA(0,5) end"},
                                         ReaderCase{"PA" + std::string(250, '0') + "42,5;", "PA(42,5) end"},
                                         // Only the first 255 characters count: here all of them zeros.
                                         ReaderCase{"PA" + std::string(255, '0') + "42,5;", "PA(0,5) end"},
                                         ReaderCase{"PA1," + std::string(256, '9') + ";PD;", "PA(1,0); PD end"}));

TEST(NumberFromText, ValidTextsOnly) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {{"", 0},
               {"-", 0},
               {"0", 0},
               {"-0", 0},
               {"17", 17},
               {"-17", -17},
               {"10-20", 0},
               {"--5", 0},
               {"007", 7},
               {"2147483647", 2147483647},
               {"2147483648", 0},
               {"-2147483647", -2147483647},
               {"-2147483648", 0},
               {"99999999999999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(numberFromText(c.text), c.value) << c.text;
}

// Number texts of every shape, with room behind them: each number is the text's "-" and digits
// with the blanks taken out, valued as numberFromText values it, whether it is read in one pass or
// byte by byte.
TEST(ReaderNumbers, AnyTextOfSignsDigitsAndBlanks) {
  std::mt19937 random(13);
  const std::string alphabet = "0123456789999999-  ";
  auto numberText = [&](std::size_t maxLength) {
    std::string text(random() % (maxLength + 1), ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
  };
  auto withoutBlanks = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string first = std::to_string(random() % 10) + numberText(12), second = numberText(12);
    if (random() % 2) first = "-" + first;
    bool pair = random() % 4 != 0;
    std::string hpgl = "PD" + first + (pair ? "," + second : "") + ";PU;" + std::string(30, ';');
    HpglReader reader;
    reader.input = memoryInput(reinterpret_cast<const unsigned char*>(hpgl.data()), hpgl.size());
    ASSERT_EQ(nextCommand(reader), PlotCommand::PD) << hpgl;
    ASSERT_TRUE(reader.hasNumbers) << hpgl;
    ASSERT_EQ(reader.firstNumber, numberFromText(withoutBlanks(first))) << hpgl;
    ASSERT_EQ(reader.secondNumber, pair ? numberFromText(withoutBlanks(second)) : 0) << hpgl;
    ASSERT_EQ(nextCommand(reader), PlotCommand::PU) << hpgl;  // the ";" ended the numbers
  }
}

// The pair reader that looks at sixteen bytes at once against the one that reads one number after
// the other: the same end and the same values for any text of digits, signs and separators.
TEST(ReaderNumbers, PairsReadAtOnceAsOneNumberAfterTheOther) {
  std::mt19937 random(17);
  const std::string alphabet = "0123456789012345678901234567890123456789--,,,;; .\x1A";
  for (int i = 0; i < 300000; ++i) {
    std::string text(plainNumbersRoom, '0');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    auto at = reinterpret_cast<const unsigned char*>(text.data());
    std::int32_t first = 0, second = 0, oneFirst = 0, oneSecond = 0;
    const unsigned char* end = plainPair(at, first, second);
    const unsigned char* oneEnd = plainPairOneByOne(at, oneFirst, oneSecond);
    ASSERT_EQ(end, oneEnd) << text;
    if (end == nullptr) continue;
    ASSERT_EQ(first, oneFirst) << text;
    ASSERT_EQ(second, oneSecond) << text;
  }
}

// The buffer refills must be invisible: a file read in 32768-byte blocks gives the same calls as
// the same bytes held in memory, including numbers that straddle a block boundary.
std::string callsThroughFile(const std::string& bytes) {
  // A folder of this call's own: ctest runs the tests that use it side by side.
  std::string folder = testing::TempDir() + "reader_blocks_XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) return "no temporary folder";
  std::string path = folder + "/blocks.plt";
  std::ofstream(path, std::ios::binary) << bytes;
  int fd = ::open(path.c_str(), O_RDONLY);
  std::vector<unsigned char> storage(ioBufferSize);
  HpglReader reader;
  reader.input = fileInput(fd, storage.data());
  std::string calls = describeCalls(reader);
  ::close(fd);
  std::filesystem::remove_all(folder);
  return calls;
}

TEST(ReaderBlocks, FileAndMemoryAgreeAcrossBufferBoundaries) {
  for (std::size_t shift = 0; shift < 12; ++shift) {
    std::string bytes(ioBufferSize - 6 + shift, ' ');
    bytes += "PD123456,-7890;CI33;XT;PU;";
    EXPECT_EQ(callsThroughFile(bytes), callsFor(bytes)) << shift;
  }
  std::string endMarkerAfterBlock(ioBufferSize + 3, '\n');
  endMarkerAfterBlock += "PA1,2;\x1APD9,9;";
  EXPECT_EQ(callsThroughFile(endMarkerAfterBlock), "PA(1,2) end");
}

TEST(ReaderBlocks, CorpusFilesReadTheSameFromFileAndMemory) {
  if (!std::filesystem::is_directory(HPGL_CORPUS_DIR)) {
    if (converter_tests::corpusRequired()) FAIL() << converter_tests::corpusMissingNote(HPGL_CORPUS_DIR);
    GTEST_SKIP() << converter_tests::corpusMissingNote(HPGL_CORPUS_DIR);
  }
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(HPGL_CORPUS_DIR)) {
    if (entry.path().filename() == "SOURCES.md") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(callsThroughFile(bytes), callsFor(bytes)) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 0u);
}

TEST(ReaderBlocks, FailedReadEndsTheInputAndIsRemembered) {
  int fd = ::open(".", O_RDONLY | O_DIRECTORY);  // reading a directory fails
  ASSERT_GE(fd, 0);
  std::vector<unsigned char> storage(ioBufferSize);
  HpglReader reader;
  reader.input = fileInput(fd, storage.data());
  EXPECT_EQ(describeCalls(reader), "~NoCommand end");
  EXPECT_TRUE(reader.input.readFailed);
  ::close(fd);
}

}  // namespace
}  // namespace converter
