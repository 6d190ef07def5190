// Whole DXF files for short plots, compared byte for byte with files spelled out here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/core/conversion.h"

namespace converter {
namespace {

// Converts short HPGL texts in memory and compares the whole DXF text and the entity counts with
// expected values. The expected files are put together from small pieces: a header with eight
// fields, then polylines and circles, then the trailer. Coordinates in the plots are plotter
// units, 40 to one drawing unit, so 400 becomes 10.000. The last tests check byte offsets in the
// header and drive the reader, the conversion loop and the output by hand to stop a run early.
constexpr const char* emptyDrawing =
    "0\r\nSECTION\r\n2\r\nHEADER\r\n"
    "9\r\n$EXTMIN\r\n10\r\n1000000000\r\n20\r\n1000000000\r\n"
    "9\r\n$EXTMAX\r\n10\r\n-100000000\r\n20\r\n-100000000\r\n"
    "9\r\n$LIMMIN\r\n10\r\n1000000000\r\n20\r\n1000000000\r\n"
    "9\r\n$LIMMAX\r\n10\r\n-100000000\r\n20\r\n-100000000\r\n"
    "0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n"
    "0\r\nENDSEC\r\n0\r\nEOF\r\n";

// The header with its eight fields in file order (EXTMIN x y, EXTMAX x y, LIMMIN x y, LIMMAX x y).
std::string header(const std::vector<std::string>& fields) {
  // Name i takes fields 2i and 2i + 1, so $LIMMIN (i = 2) gets fields 4 and 5. The list must have
  // eight entries; the length is not checked.
  const char* names[] = {"$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX"};
  std::string text = "0\r\nSECTION\r\n2\r\nHEADER\r\n";
  for (int i = 0; i < 4; ++i)
    text += std::string("9\r\n") + names[i] + "\r\n10\r\n" + fields[2 * i] + "\r\n20\r\n" + fields[2 * i + 1] + "\r\n";
  return text + "0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n";
}
// The values an untouched header keeps. The minimum starts very high and the maximum very low, so
// the first counted point replaces them. They stay when nothing counts towards the extents, and
// the limits then get no margin either.
const std::vector<std::string> unchangedExtents = {"1000000000", "1000000000", "-100000000", "-100000000",
                                                   "1000000000", "1000000000", "-100000000", "-100000000"};

// Only the opening of the entity: group 8 is the layer, 66 with 1 announces that vertices follow,
// 40 and 41 are the start and end widths. A case has to add its vertices and seqend.
const std::string polyline = "0\r\nPOLYLINE\r\n8\r\nDXF\r\n66\r\n1\r\n40\r\n0\r\n41\r\n0\r\n";
const std::string seqend = "0\r\nSEQEND\r\n";
const std::string trailer = "0\r\nENDSEC\r\n0\r\nEOF\r\n";
// Coordinates are written here without padding and at full length, unlike the header fields, which
// have ten characters.
std::string vertex(const char* x, const char* y) {
  return std::string("0\r\nVERTEX\r\n8\r\nDXF\r\n10\r\n") + x + "\r\n20\r\n" + y + "\r\n";
}
// Group 40 is the radius here, not a width as in the polyline.
std::string circle(const char* x, const char* y, const char* r) {
  return std::string("0\r\nCIRCLE\r\n8\r\nDXF\r\n10\r\n") + x + "\r\n20\r\n" + y + "\r\n40\r\n" + r + "\r\n";
}

struct WriterCase {
  const char* name;
  std::string hpgl;
  std::string dxf;
  // Counted by the conversion itself and checked apart from the text. A tick drawn with the pen up
  // counts as a polyline of its own.
  int polylines;
  int circles;
};

class WholeFile : public testing::TestWithParam<WriterCase> {};

TEST_P(WholeFile, IsWrittenByteForByte) {
  // Runs the whole conversion from header to trailer, so a case needs no output or buffer of its
  // own.
  MemoryConversion result = convertInMemory(GetParam().hpgl);
  EXPECT_EQ(result.dxf, GetParam().dxf);
  EXPECT_EQ(result.plot.polylineCount, GetParam().polylines);
  EXPECT_EQ(result.plot.circleCount, GetParam().circles);
}

// GoogleTest builds the test's name from this, so case names must be unique and made of letters,
// digits and underscores.
std::string caseName(const testing::TestParamInfo<WriterCase>& info) { return info.param.name; }

// Limits are the extents widened by 10 on each side: 0 to 10 gives -10 to 20. A bare PD writes the
// current point but does not count it, while a PD with numbers counts its start too. Circles and
// ticks leave the extents alone. A tick reaches 0.500 to both sides by default; after SC it is the
// span divided by 8000, so 0 to 8000 gives 1.000 and 0 to 1000 gives 0.125. PD followed by PU
// expects the single point twice.
INSTANTIATE_TEST_SUITE_P(
    Documented, WholeFile,
    testing::Values(
        WriterCase{"EmptyPlot", "", emptyDrawing, 0, 0},
        WriterCase{"OneStroke", "PU0,0;PD400,0;PU;",
                   header({"     0.000", "     0.000", "    10.000", "     0.000", "   -10.000", "   -10.000",
                           "    20.000", "    10.000"}) +
                       polyline + vertex("0.000", "0.000") + vertex("10.000", "0.000") + seqend + trailer,
                   1, 0},
        WriterCase{"PenDownAndUpOnly", "PD;PU;",
                   header(unchangedExtents) + polyline + vertex("0.000", "0.000") + vertex("0.000", "0.000") + seqend +
                       trailer,
                   1, 0},
        WriterCase{"FirstVertexOfBarePenDownNotInExtents", "PU40,40;PD;PA80,80;PU;",
                   header({"     2.000", "     2.000", "     2.000", "     2.000", "    -8.000", "    -8.000",
                           "    12.000", "    12.000"}) +
                       polyline + vertex("1.000", "1.000") + vertex("2.000", "2.000") + seqend + trailer,
                   1, 0},
        WriterCase{"CircleLeavesExtents", "PA400,400;CI80;",
                   header(unchangedExtents) + circle("10.000", "10.000", "2.000") + trailer, 0, 1},
        WriterCase{"TickInsidePolyline", "PU40,40;PD;XT;PU;",
                   header(unchangedExtents) + polyline + vertex("1.000", "1.000") + vertex("1.000", "0.500") +
                       vertex("1.000", "1.500") + vertex("1.000", "1.000") + seqend + trailer,
                   1, 0},
        WriterCase{"ScaleSetsTickLength", "SC0,8000;PD;YT;",
                   header(unchangedExtents) + polyline + vertex("0.000", "0.000") + vertex("-1.000", "0.000") +
                       vertex("1.000", "0.000") + vertex("0.000", "0.000") + seqend + trailer,
                   1, 0},
        WriterCase{"ScaleTakesEachPair", "SC0,1000,0,1000;PD;XT;",
                   header(unchangedExtents) + polyline + vertex("0.000", "0.000") + vertex("0.000", "-0.125") +
                       vertex("0.000", "0.125") + vertex("0.000", "0.000") + seqend + trailer,
                   1, 0},
        WriterCase{"RelativeWithoutNumbersDoesNothing", "PR;", emptyDrawing, 0, 0},
        WriterCase{"OpenPolylineClosedAtEnd", "PD100,100",
                   header({"     0.000", "     0.000", "     2.500", "     2.500", "   -10.000", "   -10.000",
                           "    12.500", "    12.500"}) +
                       polyline + vertex("0.000", "0.000") + vertex("2.500", "2.500") + seqend + trailer,
                   1, 0}),
    caseName);

// After PR, the numbers of PD are absolute again, so PD40,40 stays at 1.000 and does not move on
// to 2.000. CI without a number takes the stored 40 from the PD before it, radius 1.000, and ends
// the open polyline first. Header fields keep the first ten characters without rounding:
// 1000000.000 becomes 1000000.00, and -53687091.175 becomes -53687091. with the point at its end.
// Vertices keep all their digits.
INSTANTIATE_TEST_SUITE_P(Movement, WholeFile,
                         testing::Values(WriterCase{"RelativeStepsInsidePolyline", "PD;PR40,0;PR40,-80;PU;",
                                                    header({"     1.000", "    -2.000", "     2.000", "     0.000",
                                                            "    -9.000", "   -12.000", "    12.000", "    10.000"}) +
                                                        polyline + vertex("0.000", "0.000") + vertex("1.000", "0.000") +
                                                        vertex("2.000", "-2.000") + seqend + trailer,
                                                    1, 0},
                                         WriterCase{"PairsAreAbsoluteAfterRelative", "PR40,40;PD40,40;",
                                                    header({"     1.000", "     1.000", "     1.000", "     1.000",
                                                            "    -9.000", "    -9.000", "    11.000", "    11.000"}) +
                                                        polyline + vertex("1.000", "1.000") + vertex("1.000", "1.000") +
                                                        seqend + trailer,
                                                    1, 0},
                                         WriterCase{"CircleClosesPolylineAndUsesStoredNumber", "PD40,0;CI;",
                                                    header({"     0.000", "     0.000", "     1.000", "     0.000",
                                                            "   -10.000", "   -10.000", "    11.000", "    10.000"}) +
                                                        polyline + vertex("0.000", "0.000") + vertex("1.000", "0.000") +
                                                        seqend + circle("1.000", "0.000", "1.000") + trailer,
                                                    1, 1},
                                         WriterCase{"ValuesBeyondTenCharactersAreCut", "PD40000000,-4000000;",
                                                    header({"     0.000", "-100000.00", "1000000.00", "     0.000",
                                                            "   -10.000", "-100010.00", "1000010.00", "    10.000"}) +
                                                        polyline + vertex("0.000", "0.000") +
                                                        vertex("1000000.000", "-100000.000") + seqend + trailer,
                                                    1, 0},
                                         WriterCase{"LargestPlotterUnits", "PD2147483647,-2147483647;",
                                                    header({"     0.000", "-53687091.", "53687091.1", "     0.000",
                                                            "   -10.000", "-53687101.", "53687101.1", "    10.000"}) +
                                                        polyline + vertex("0.000", "0.000") +
                                                        vertex("53687091.175", "-53687091.175") + seqend + trailer,
                                                    1, 0}),
                         caseName);

// Faults of the original design, mended: each of these used to write a broken or doubled file.
INSTANTIATE_TEST_SUITE_P(
    Mended, WholeFile,
    testing::Values(WriterCase{"TickOutsidePolylineGetsItsOwn", "PU40,40;XT;",
                               header(unchangedExtents) + polyline + vertex("1.000", "0.500") +
                                   vertex("1.000", "1.500") + vertex("1.000", "1.000") + seqend + trailer,
                               1, 0},
                    WriterCase{"NegativeRadiusWrittenPositive", "CI-80;",
                               header(unchangedExtents) + circle("0.000", "0.000", "2.000") + trailer, 0, 1},
                    WriterCase{"FinalLineEndDoesNotRepeatCircle", "CI80;\r\n",
                               header(unchangedExtents) + circle("0.000", "0.000", "2.000") + trailer, 0, 1},
                    WriterCase{"FractionDoesNotRepeatCircle", "CI80.5;",
                               header(unchangedExtents) + circle("0.000", "0.000", "2.000") + trailer, 0, 1},
                    WriterCase{"FinalLineEndDoesNotRepeatTick", "PD;XT;\r\n",
                               header(unchangedExtents) + polyline + vertex("0.000", "0.000") +
                                   vertex("0.000", "-0.500") + vertex("0.000", "0.500") + vertex("0.000", "0.000") +
                                   seqend + trailer,
                               1, 0},
                    WriterCase{"BorrowedNumbersStillCount", "PD;PW40,0;\n",
                               header({"     0.000", "     0.000", "     1.000", "     0.000", "   -10.000",
                                       "   -10.000", "    11.000", "    10.000"}) +
                                   polyline + vertex("0.000", "0.000") + vertex("1.000", "0.000") + seqend + trailer,
                               1, 0}),
    caseName);

// Runs of pairs are read in one pass while plain pairs follow, also across the next PD; whatever
// else stands in a run is read the careful way. The selections of pens behind each plot leave
// room enough in the buffer for the quick way.
const std::string unusedPens = "SP1;SP1;SP1;SP1;SP1;SP1;SP1;SP1;";
// PA200,200 follows PU, so it neither draws nor counts: the maximum stays at 4.000. A lone 80
// after the pair 40,40 is completed with the old second number, giving 2.000, 1.000. The
// eight-digit 10000000 and the blank before 80 must give the same points as plain pairs would. The
// character 0x1A ends the text, so 120,120 is not read. Its literal is split there because the
// digits behind it would otherwise belong to the hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    PairRuns, WholeFile,
    testing::Values(
        WriterCase{"RunGoesOnAcrossPenDownButNotPenUp",
                   "PU0,0;PD40,0,80,-40;\r\nPD120,40;\nPA160,80;PU;PA200,200;" + unusedPens,
                   header({"     0.000", "    -1.000", "     4.000", "     2.000", "   -10.000", "   -11.000",
                           "    14.000", "    12.000"}) +
                       polyline + vertex("0.000", "0.000") + vertex("1.000", "0.000") + vertex("2.000", "-1.000") +
                       vertex("3.000", "1.000") + vertex("4.000", "2.000") + seqend + trailer,
                   1, 0},
        WriterCase{"LoneNumberKeepsTheSecondOfThePairBefore", "PD40,40,80;PU;" + unusedPens,
                   header({"     0.000", "     0.000", "     2.000", "     1.000", "   -10.000", "   -10.000",
                           "    12.000", "    11.000"}) +
                       polyline + vertex("0.000", "0.000") + vertex("1.000", "1.000") + vertex("2.000", "1.000") +
                       seqend + trailer,
                   1, 0},
        WriterCase{"LongNumberAndBlankInsideARun", "PD40,40,10000000,0,40, 80,-40,-40;PU;" + unusedPens,
                   header({"    -1.000", "    -1.000", "250000.000", "     2.000", "   -11.000", "   -11.000",
                           "250010.000", "    12.000"}) +
                       polyline + vertex("0.000", "0.000") + vertex("1.000", "1.000") + vertex("250000.000", "0.000") +
                       vertex("1.000", "2.000") + vertex("-1.000", "-1.000") + seqend + trailer,
                   1, 0},
        WriterCase{"EndOfTextInsideARun",
                   "PD40,40,80,80,\x1a"
                   "120,120;" +
                       unusedPens,
                   header({"     0.000", "     0.000", "     2.000", "     2.000", "   -10.000", "   -10.000",
                           "    12.000", "    12.000"}) +
                       polyline + vertex("0.000", "0.000") + vertex("1.000", "1.000") + vertex("2.000", "2.000") +
                       seqend + trailer,
                   1, 0}),
    caseName);

// Halves round away from zero on the exact binary value: 1 - 0.0625 and 1 + 0.0625 are exact
// halves, 14.1 + 0.0625 lies just below one, and a tiny negative value keeps its sign.
INSTANTIATE_TEST_SUITE_P(Rounding, WholeFile,
                         testing::Values(WriterCase{"ExactHalvesAwayFromZero", "SC0,500;PU40,40;PD;XT;PU;",
                                                    header(unchangedExtents) + polyline + vertex("1.000", "1.000") +
                                                        vertex("1.000", "0.938") + vertex("1.000", "1.063") +
                                                        vertex("1.000", "1.000") + seqend + trailer,
                                                    1, 0},
                                         WriterCase{"JustBelowHalfRoundsDown", "SC0,500;PU564,0;PD;YT;PU;",
                                                    header(unchangedExtents) + polyline + vertex("14.100", "0.000") +
                                                        vertex("14.037", "0.000") + vertex("14.162", "0.000") +
                                                        vertex("14.100", "0.000") + seqend + trailer,
                                                    1, 0},
                                         WriterCase{"NegativeZero", "SC-2147483647,2147483647;PD;XT;",
                                                    header(unchangedExtents) + polyline + vertex("0.000", "0.000") +
                                                        vertex("0.000", "0.000") + vertex("0.000", "-0.000") +
                                                        vertex("0.000", "0.000") + seqend + trailer,
                                                    1, 0}),
                         caseName);

// The header takes 235 bytes and the trailer 19.
TEST(Writer, EmptyDrawingIs254Bytes) { EXPECT_EQ(convertInMemory("").dxf.size(), 254u); }

// Fixed offsets matter because the header stands before the entities while its values are known
// only after them. The first field follows 23 bytes of section start and 16 bytes of "9", the name
// and "10", each with its line end: 39. The y value comes 16 bytes after its x, and the next x 28
// bytes after that y.
TEST(Writer, HeaderFieldsStandAtTheirOffsets) {
  // This PD has numbers, so its start counts: the extents run from 1, 2 to 3, 4, and all eight
  // fields get different values. Two swapped fields would therefore show.
  std::string dxf = convertInMemory("PU40,80;PD120,160;").dxf;
  const std::pair<std::size_t, const char*> fields[] = {{39, "     1.000"},  {55, "     2.000"},  {83, "     3.000"},
                                                        {99, "     4.000"},  {127, "    -9.000"}, {143, "    -8.000"},
                                                        {171, "    13.000"}, {187, "    14.000"}};
  for (const auto& [offset, text] : fields) EXPECT_EQ(dxf.substr(offset, 10), text) << offset;
  // Entities begin directly behind the header, whose length does not depend on the values in it.
  EXPECT_EQ(dxf.substr(235, 10), "0\r\nPOLYLIN");
}

// ESC is seen when a polyline ends; the command that ended it is the last one carried out.
struct StopAtFirstPolyline final : ConversionProgress {
  // Also serves as the expected polyline count in each report.
  int calls = 0;
  bool polylinesEnded(std::int32_t polylineCount) override {
    ++calls;
    // The count already includes the polyline that has just ended, so the first report says 1.
    EXPECT_EQ(polylineCount, calls);
    // True asks the loop to stop.
    return true;
  }
};

// The first PU ends a polyline and the report stops the run, so neither the second stroke nor the
// circle may appear in the counts.
TEST(Writer, ProgressAfterEachPolylineCanEndTheLoop) {
  std::string hpgl = "PD40,40;PU;PD80,80;PU;CI40;";
  // Working space for the output, which is given only the pointer; the vector has to live until
  // the flush.
  std::vector<char> buffer(ioBufferSize);
  std::string dxf;
  // Bytes may wait in the buffer before they reach dxf, so dxf is complete only after flushOutput.
  DxfOutput output = memoryOutput(dxf, buffer.data());
  HpglReader reader;
  // The input is given a pointer and a length, so hpgl stays in a named string until the run is
  // over.
  reader.input = memoryInput(reinterpret_cast<const unsigned char*>(hpgl.data()), hpgl.size());
  PlotState plot;
  StopAtFirstPolyline progress;
  // The order of the file itself: header, entities, the end of an open polyline, trailer. Stopping
  // early skips only the remaining commands, and the steps after the loop still have to run.
  writeHeader(output);
  runConversion(reader, output, plot, &progress);
  // PU has already ended the polyline here, so this call must add nothing; the count of 1 below
  // confirms it. It is needed when a run stops with the pen down.
  closePolyline(output, plot);
  writeTrailer(output);
  flushOutput(output);
  EXPECT_EQ(progress.calls, 1);
  EXPECT_EQ(plot.polylineCount, 1);
  EXPECT_EQ(plot.circleCount, 0);
  // The trailer is 19 bytes long, so a run that was stopped early still ends as a complete file.
  EXPECT_EQ(dxf.substr(dxf.size() - 19), trailer);
}

}  // namespace
}  // namespace converter
