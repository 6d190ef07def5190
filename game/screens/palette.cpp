/*
 * Loads the playing colours and lets one of them wander while the game waits. Register c is
 * pointed at table entry c, which is what lets driftPaletteEntry use a colour number directly as a
 * table index. Only the directions are remembered here, in driftStep; the component values are
 * read back from the adapter on each call.
 */
#include "game/screens/palette.h"

#include "console/console.h"
#include "game/rules/game_services.h"
#include "game/rules/game_state.h"

namespace game {

std::int8_t driftStep[3][16] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
};

namespace {

struct TableEntry {
  int index;
  console::Rgb rgb;
};

// Each colour field and its partner entry, in the order the adapter is loaded.
constexpr TableEntry gameColourTable[] = {
    {3, {0, 0, 21}},    {4, {0, 21, 42}},   {1, {63, 63, 21}}, {6, {63, 63, 21}},
    {15, {63, 63, 63}}, {8, {63, 63, 63}},  {2, {63, 0, 0}},   {5, {63, 0, 0}},
    {10, {0, 21, 42}},  {13, {0, 21, 42}},  {9, {21, 42, 42}}, {14, {21, 42, 42}},
};

// One component's step; signed 8-bit arithmetic as the adapter's values are small.
std::uint8_t driftComponent(std::uint8_t value, std::int8_t& step) {
  // At 63 with step 1 the sum 64 is set back to 63 and the step becomes -1. A component of 0 jumps
  // straight to 21.
  auto moved = static_cast<std::int8_t>(value + step);
  if (moved < driftLowest) {
    moved = driftLowest;
    step = 1;
  } else if (moved > driftHighest) {
    moved = driftHighest;
    step = -1;
  }
  // A chance of about 1 in 64 per step to turn round early. A turn at a bound does no harm, as the
  // next call clamps again.
  if (console::random(64) == moved) step = static_cast<std::int8_t>(-step);
  return static_cast<std::uint8_t>(moved);
}

}  // namespace

void resetDriftSteps() {
  for (auto& component : driftStep)
    for (std::int8_t& step : component) step = 1;
}

void setPlayingColourFields(GameState& s) {
  s.colorGold = 1;
  s.colorRubin = 2;
  s.colorBackground = 3;
  s.colorFrame = 9;
  s.colorPattern = 10;
  s.colorHighlight = 15;
  s.colorGlow = 11;
}

void loadGamePalette() {
  setPlayingColourFields(gameState);
  for (int reg = 0; reg < 16; ++reg) console::setPaletteRegister(reg, reg);
  for (const TableEntry& entry : gameColourTable) console::writeDacEntry(entry.index, entry.rgb);
}

void driftPaletteEntry(int colour) {
  // Drops higher bits such as the blink bit, keeping the index within the 16 columns of driftStep.
  const int c = colour & 15;
  console::Rgb rgb = console::readDacEntry(c);
  std::uint8_t* components[3] = {&rgb.red, &rgb.green, &rgb.blue};
  for (int k = 0; k < 3; ++k) {
    // One wait per component sets the pace: a call spans three retraces, and the entry is written
    // once, after the last.
    console::waitVerticalRetrace();
    *components[k] = driftComponent(*components[k], driftStep[k][c]);
  }
  console::writeDacEntry(c, rgb);
}

}  // namespace game
