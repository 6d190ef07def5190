// The HP-GL/2 reading, plot text in, DXF entities out: units, scaling, rotation, relative moves,
// decimals, the encoded polyline, arcs, circles, labels, pens, polygons and the extents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "converter/core/hpgl2_conversion.h"

namespace {

struct Entity {
  std::string type;
  std::multimap<int, std::string> groups;
  std::vector<std::pair<double, double>> vertices;  // POLYLINE

  double number(int code) const { return std::atof(groups.find(code)->second.c_str()); }
  std::string text(int code) const { return groups.count(code) ? groups.find(code)->second : ""; }
};

// The ENTITIES section of a DXF file, each POLYLINE with its vertices gathered.
std::vector<Entity> entitiesOf(const std::string& dxf) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = dxf.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(dxf.substr(at, end - at));
  std::vector<Entity> entities;
  bool inEntities = false;
  std::size_t polyline = 0;  // 1 + the index of the open POLYLINE, 0 when none is open
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    int code = std::atoi(lines[i].c_str());
    const std::string& value = lines[i + 1];
    if (code == 2 && value == "ENTITIES") inEntities = true;
    if (!inEntities) continue;
    if (code == 0) {
      if (value == "VERTEX" && polyline != 0) {
        entities[polyline - 1].vertices.push_back({std::atof(lines[i + 5].c_str()), std::atof(lines[i + 7].c_str())});
        continue;
      }
      if (value == "SEQEND") {
        polyline = 0;
        continue;
      }
      if (value == "ENDSEC") break;
      entities.push_back({value, {}, {}});
      if (value == "POLYLINE") polyline = entities.size();
      continue;
    }
    if (!entities.empty()) entities.back().groups.insert({code, value});
  }
  return entities;
}

std::vector<Entity> convert(const std::string& plot) { return entitiesOf(converter::convertHpgl2InMemory(plot).dxf); }

using Points = std::vector<std::pair<double, double>>;

struct PolylineCase {
  const char* name;
  std::string plot;
  Points expected;
};

class Hpgl2Polyline : public testing::TestWithParam<PolylineCase> {};

TEST_P(Hpgl2Polyline, DrawsTheStrokeAtTheRightPlace) {
  std::vector<Entity> entities = convert(GetParam().plot);
  ASSERT_EQ(entities.size(), 1u);
  ASSERT_EQ(entities[0].type, "POLYLINE");
  const Points& got = entities[0].vertices;
  ASSERT_EQ(got.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, GetParam().expected[i].first, 0.0015) << "vertex " << i;
    EXPECT_NEAR(got[i].second, GetParam().expected[i].second, 0.0015) << "vertex " << i;
  }
}

// An encoded PE number: sign in the lowest bit, base-64 digits from the least significant,
// the last one from the terminating range.
std::string encoded(int value) {
  unsigned v = static_cast<unsigned>(value < 0 ? -value : value) << 1 | (value < 0 ? 1u : 0u);
  std::string out;
  while (v >= 64) {
    out.push_back(static_cast<char>(63 + v % 64));
    v /= 64;
  }
  out.push_back(static_cast<char>(191 + v));
  return out;
}

const PolylineCase polylineCases[] = {
    {"absolute", "IN;PU0,0;PD400,0,400,400;PU;", {{0, 0}, {10, 0}, {10, 10}}},
    {"relative_pairs_after_PR", "IN;PU40,40;PR;PD400,0,0,400;PU;", {{1, 1}, {11, 1}, {11, 11}}},
    {"pen_up_pair_in_relative_mode", "IN;PR;PU400,0;PD0,400;PU;", {{10, 0}, {10, 10}}},
    {"decimals", "IN;PU40.5,-0.25;PD80.25,1000.125;", {{1.0125, -0.00625}, {2.00625, 25.003125}}},
    {"lower_case_and_blank_separated", "in;pu 0 0;pd 400 0;", {{0, 0}, {10, 0}}},
    {"user_units", "IN;IP0,0,4000,4000;SC0,100,0,100;PU50,50;PD100,50;", {{50, 50}, {100, 50}}},
    {"user_units_mirrored", "IN;IP0,0,4000,4000;SC0,100,100,0;PU0,0;PD0,100;", {{0, 100}, {0, 0}}},
    {"isotropic_user_units", "IN;IP0,0,8000,4000;SC0,100,0,100,1;PU0,0;PD100,100;", {{50, 0}, {150, 100}}},
    {"point_factor_user_units", "IN;SC0,2,0,4,2;PU0,0;PD100,100;", {{0, 0}, {5, 10}}},
    {"relative_move_in_user_units", "IN;IP0,0,4000,4000;SC0,100,0,100;PU10,10;PR;PD10,0;", {{10, 10}, {20, 10}}},
    {"rotated_90", "IN;RO90;PU400,0;PD400,400;", {{0, 10}, {-10, 10}}},
    {"rotated_180", "IN;RO180;PU400,0;PD400,400;", {{-10, 0}, {-10, -10}}},
    {"dot_from_pen_down_without_move", "IN;PU400,400;PD;PU;", {{10, 10}, {10, 10}}},
    {"encoded_polyline",
     "IN;PE<=" + encoded(400) + encoded(0) + encoded(400) + encoded(400) + ";",
     {{10, 0}, {20, 10}}},
    {"encoded_seven_bit", "IN;PE7<=_?_}_;", {{0, 0}, {0.375, 0}}},
    {"polygon_outline_closed", "IN;PU0,0;PM0;PD400,0,400,400;PM2;EP;", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},
    {"polygon_filled_then_edged_once", "IN;PU0,0;PM0;PD400,0,0,400;PM2;FP;EP;", {{0, 0}, {10, 0}, {0, 10}, {0, 0}}},
    {"edge_rectangle", "IN;PU0,0;EA400,200;", {{0, 0}, {0, 5}, {10, 5}, {10, 0}, {0, 0}}},
    {"relative_filled_rectangle_outline", "IN;PU40,40;RR400,200;", {{1, 1}, {1, 6}, {11, 6}, {11, 1}, {1, 1}}},
    {"x_tick", "IN;IP0,0,10000,10000;PU400,400;XT;", {{10, 8.75}, {10, 11.25}}},
    {"escape_sequences_skipped",
     "\x1B"
     "E\x1B%-12345X@PJL ENTER LANGUAGE=HPGL2\n\x1B%0BIN;PU0,0;PD400,0;\x1B.(",
     {{0, 0}, {10, 0}}},
    {"quoted_parameter_starts_nothing", "IN;PU0,0;PD400,0;KK\"PU0,0;PD9,9\";", {{0, 0}, {10, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Hpgl2Polyline, testing::ValuesIn(polylineCases),
                         [](const testing::TestParamInfo<PolylineCase>& info) { return std::string(info.param.name); });

TEST(Hpgl2Arcs, ArcsAndCirclesAreEntitiesNotChords) {
  std::vector<Entity> e = convert("IN;PU400,0;PD;AA0,0,90;PU;PA400,400;CI200;PU0,400;PD;AR0,-400,-90,5;");
  std::vector<const Entity*> curves;
  for (const Entity& entity : e)
    if (entity.type != "POLYLINE") curves.push_back(&entity);
  ASSERT_EQ(curves.size(), 3u);
  EXPECT_EQ(curves[0]->type, "ARC");
  EXPECT_DOUBLE_EQ(curves[0]->number(40), 10.0);
  EXPECT_DOUBLE_EQ(curves[0]->number(50), 0.0);
  EXPECT_DOUBLE_EQ(curves[0]->number(51), 90.0);
  EXPECT_EQ(curves[1]->type, "CIRCLE");
  EXPECT_DOUBLE_EQ(curves[1]->number(10), 10.0);
  EXPECT_DOUBLE_EQ(curves[1]->number(40), 5.0);
  // Clockwise from the top of a circle around the origin: drawn counter-clockwise from 0 to 90.
  EXPECT_EQ(curves[2]->type, "ARC");
  EXPECT_DOUBLE_EQ(curves[2]->number(50), 0.0);
  EXPECT_DOUBLE_EQ(curves[2]->number(51), 90.0);
}

TEST(Hpgl2Arcs, WedgeIsTwoRadiiAndAnArc) {
  std::vector<Entity> e = convert("IN;PU0,0;EW400,0,90;");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].vertices, (Points{{0, 0}, {10, 0}}));
  EXPECT_EQ(e[1].type, "ARC");
  EXPECT_NEAR(e[2].vertices[0].first, 0.0, 1e-9);
  EXPECT_NEAR(e[2].vertices[0].second, 10.0, 1e-9);
}

struct LabelCase {
  const char* name;
  std::string plot;
  std::string text;
  double x, y, height, rotation;
  int horizontal, vertical;
};

class Hpgl2Label : public testing::TestWithParam<LabelCase> {};

TEST_P(Hpgl2Label, BecomesATextEntity) {
  const LabelCase& c = GetParam();
  std::vector<Entity> e = convert(c.plot);
  ASSERT_EQ(e.size(), 1u);
  ASSERT_EQ(e[0].type, "TEXT");
  EXPECT_EQ(e[0].text(1), c.text);
  int alignmentX = c.horizontal || c.vertical ? 11 : 10, alignmentY = c.horizontal || c.vertical ? 21 : 20;
  EXPECT_NEAR(e[0].number(alignmentX), c.x, 0.002);
  EXPECT_NEAR(e[0].number(alignmentY), c.y, 0.002);
  EXPECT_NEAR(e[0].number(40), c.height, 0.002);
  EXPECT_NEAR(e[0].groups.count(50) ? e[0].number(50) : 0.0, c.rotation, 0.002);
  EXPECT_EQ(e[0].groups.count(72) ? std::atoi(e[0].text(72).c_str()) : 0, c.horizontal);
  EXPECT_EQ(e[0].groups.count(73) ? std::atoi(e[0].text(73).c_str()) : 0, c.vertical);
}

const LabelCase labelCases[] = {
    {"absolute_size", "IN;SI0.2,0.4;PU400,400;LBHallo\x03", "Hallo", 10, 10, 4, 0, 0, 0},
    {"own_terminator", "IN;SI0.2,0.4;DT*;PU0,0;LBAB*", "AB", 0, 0, 4, 0, 0, 0},
    {"relative_size", "IN;IP0,0,10000,20000;SR1,2;PU0,0;LBX\x03", "X", 0, 0, 10, 0, 0, 0},
    {"direction", "IN;SI0.2,0.4;DI0,1;PU400,0;LBup\x03", "up", 10, 0, 4, 90, 0, 0},
    {"centred_in_the_middle", "IN;SI0.2,0.4;LO5;PU400,0;LBmid\x03", "mid", 10, 0, 4, 0, 1, 2},
    {"right_on_top_half_a_cell_away", "IN;SI0.2,0.4;LO19;PU400,400;LBr\x03", "r", 9, 8, 4, 0, 2, 3},
    {"rotated_page", "IN;SI0.2,0.4;RO90;PU400,0;LBro\x03", "ro", 0, 10, 4, 90, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Hpgl2Label, testing::ValuesIn(labelCases),
                         [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

TEST(Hpgl2Label, LineBreaksGiveOneTextPerLineAndThePenEndsAfterTheLabel) {
  std::vector<Entity> e = convert("IN;SI0.2,0.4;PU0,0;LBone\r\ntwo\x03PD;PU;");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].text(1), "one");
  EXPECT_EQ(e[1].text(1), "two");
  EXPECT_NEAR(e[1].number(20), -8.0, 0.002);  // two character heights lower
  // Three cells of 1.5 times 2 mm after the start of the second line.
  EXPECT_NEAR(e[2].vertices[0].first, 9.0, 0.002);
  EXPECT_NEAR(e[2].vertices[0].second, -8.0, 0.002);
}

TEST(Hpgl2Pens, EachPenItsLayerDeclaredWithAColour) {
  converter::Hpgl2MemoryConversion result =
      converter::convertHpgl2InMemory("IN;SP2;PU0,0;PD40,0;SP5;PD40,40;PC5,0,255,0;");
  std::vector<Entity> e = entitiesOf(result.dxf);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].text(8), "PEN2");
  EXPECT_EQ(e[1].text(8), "PEN5");
  EXPECT_NE(result.dxf.find("0\r\nLAYER\r\n2\r\nPEN2\r\n70\r\n0\r\n62\r\n1\r\n"), std::string::npos);  // red
  EXPECT_NE(result.dxf.find("0\r\nLAYER\r\n2\r\nPEN5\r\n70\r\n0\r\n62\r\n3\r\n"), std::string::npos);  // set to green
  EXPECT_EQ(result.dxf.find("PEN1\r\n"), std::string::npos);
}

TEST(Hpgl2Extents, HoldEveryEntityAndOnlyThem) {
  converter::Hpgl2MemoryConversion result = converter::convertHpgl2InMemory("IN;PU400,0;PD;AA0,0,180;PU;");
  EXPECT_DOUBLE_EQ(result.drawing.totals.minX, -10.0);
  EXPECT_DOUBLE_EQ(result.drawing.totals.maxX, 10.0);
  EXPECT_DOUBLE_EQ(result.drawing.totals.minY, 0.0);
  EXPECT_DOUBLE_EQ(result.drawing.totals.maxY, 10.0);
  EXPECT_EQ(result.dxf.substr(39, 10), "   -10.000");
  EXPECT_EQ(result.dxf.substr(99, 10), "    10.000");
}

TEST(Hpgl2Reading, EmptyAndGarbagePlotsGiveAnEmptyDrawing) {
  for (const std::string& plot :
       {std::string(), std::string("\x1B%0A\x01\x02;;,,12.5.5--"), std::string("PE:;SC;IP;RO45;LB")}) {
    converter::Hpgl2MemoryConversion result = converter::convertHpgl2InMemory(plot);
    EXPECT_TRUE(entitiesOf(result.dxf).empty());
    EXPECT_TRUE(result.dxf.ends_with("0\r\nENDSEC\r\n0\r\nEOF\r\n"));
  }
}

// Whole numbers of a few digits are read at once; written with a sign or a point they are read
// digit by digit. Both ways give the same drawing, "-0" and the longest numbers included.
TEST(Hpgl2Reading, WholeNumbersReadAtOnceAsDigitByDigit) {
  const std::string pens = "SP1;SP1;SP1;SP1;SP1;SP1;SP1;SP1;";
  const std::string quick = "IN;SP2;PU-0,0;PD1234567,-40,-0,9999999;PR40,-80;CI120;";
  const std::string careful = "IN;SP2;PU-0.,+0;PD+1234567,-40.0,-0.0,+9999999.;PR+40,-80.;CI+120;";
  EXPECT_EQ(converter::convertHpgl2InMemory(quick + pens).dxf, converter::convertHpgl2InMemory(careful + pens).dxf);
}

// A run of pairs is drawn in one pass while it stays plain; one pair per instruction with a blank
// before it goes the careful way. Both give the same file, in every state of the page and with
// numbers that leave the quick way halfway ("-0", points, blanks, long numbers).
TEST(Hpgl2Reading, RunsOfPairsAsOnePairPerInstruction) {
  std::mt19937 random(29);
  const std::string states[] = {"", "PR;", "SC0,100,0,100;", "RO90;", "SM*;", "PM0;"};
  const std::string odd[] = {"-0", "0", "12.5", "7 ", "00000012", "-3"};
  auto coordinate = [&]() {
    if (random() % 12 == 0) return odd[random() % std::size(odd)];
    std::string digits = std::to_string(random() % 30000);
    return random() % 5 == 0 ? "-" + digits : digits;
  };
  auto farOut = [&]() {
    return random() % 4 == 0 ? coordinate() : (random() % 2 ? "-" : "") + std::to_string(30000 + random() % 30000);
  };
  for (const std::string& state : states) {
    std::string run = "IN;SP3;" + state + "PU100,100;PD", single = "IN;SP3;" + state + "PU100,100;";
    for (int i = 0; i < 400; ++i) {
      std::string pair = coordinate() + "," + coordinate();
      // Now and then the run goes on in a PD of its own, or after a pen-up, which may reach further
      // out than the strokes, so that the extents depend on it too.
      std::string up = random() % 7 == 0 ? "PU" + farOut() + "," + farOut() + ";" : "";
      run += (i == 0 ? "" : !up.empty() ? ";\r\n" + up + "\nPD" : random() % 5 == 0 ? ";\r\nPD" : ",") + pair;
      single += (i == 0 ? "" : up) + "PD " + pair + ";";  // the blank keeps the careful way
    }
    // CP returns to where the last pair left the pen, and draws from there.
    run += ";CP;PD5,5;PU;";
    single += "CP;PD5,5;PU;";
    converter::Hpgl2MemoryConversion quick = converter::convertHpgl2InMemory(run);
    converter::Hpgl2MemoryConversion careful = converter::convertHpgl2InMemory(single);
    EXPECT_EQ(quick.dxf, careful.dxf) << state;
    EXPECT_EQ(quick.drawing.totals.polylineCount, careful.drawing.totals.polylineCount) << state;
  }
}

}  // namespace
