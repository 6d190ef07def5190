/*
 * Loads the playing colours and lets single colour table entries wander at random.
 * driftPaletteEntry reads the entry back from the adapter, steps its three components and writes
 * it again. The current colour thus lives in the adapter and the directions in g.driftSteps, so
 * the drift carries on from call to call.
 */
#include "game/play/palette.h"

namespace game {

namespace {

struct TableEntry {
  int index;
  console::Rgb rgb;
};

// Each colour field and its partner entry, in the order the adapter is loaded.
constexpr TableEntry gameColourTable[] = {
    {3, {0, 0, 21}}, {4, {0, 21, 42}}, {1, {63, 63, 21}}, {6, {63, 63, 21}}, {15, {63, 63, 63}}, {8, {63, 63, 63}},
    {2, {63, 0, 0}}, {5, {63, 0, 0}},  {10, {0, 21, 42}}, {13, {0, 21, 42}}, {9, {21, 42, 42}},  {14, {21, 42, 42}},
};

// One component's step; signed 8-bit arithmetic as the adapter's values are small.
std::uint8_t driftComponent(console::Console& con, std::uint8_t value, std::int8_t& step) {
  auto moved = static_cast<std::int8_t>(value + step);
  // At a bound the value is held and the direction turned: 63 with step 1 gives 64, which becomes
  // 63 with step -1.
  if (moved < driftLowest) {
    moved = driftLowest;
    step = 1;
  } else if (moved > driftHighest) {
    moved = driftHighest;
    step = -1;
  }
  // A random match also turns the direction, about once in 64 steps.
  if (console::random(con, 64) == moved) step = static_cast<std::int8_t>(-step);
  return static_cast<std::uint8_t>(moved);
}

}  // namespace

void setPlayingColourFields(GameState& s) {
  s.colorGold = 1;
  s.colorRubin = 2;
  s.colorBackground = 3;
  s.colorFrame = 9;
  s.colorPattern = 10;
  s.colorHighlight = 15;
  s.colorGlow = 11;
}

void loadGamePalette(Game& g) {
  setPlayingColourFields(g.state);
  for (int reg = 0; reg < 16; ++reg) console::setPaletteRegister(g.con, reg, reg);
  for (const TableEntry& entry : gameColourTable) console::writeDacEntry(g.con, entry.index, entry.rgb);
}

void driftPaletteEntry(Game& g, int colour) {
  const int c = colour & 15;
  console::Rgb rgb = console::readDacEntry(g.con, c);
  std::uint8_t* components[3] = {&rgb.red, &rgb.green, &rgb.blue};
  for (int k = 0; k < 3; ++k) {
    console::waitVerticalRetrace(g.con);
    *components[k] = driftComponent(g.con, *components[k], g.driftSteps.step[k][c]);
  }
  console::writeDacEntry(g.con, c, rgb);
}

}  // namespace game
