#include "game/play/mouse.h"

#include "game/play/screen_layout.h"

namespace game {
namespace {

// A board cell and the grid line beside it (right of it, above it) make one step of two text
// columns or rows; the steps are counted so that the step of cell 1 is number 1.
constexpr int unitsPerCellStepX = 2 * mouseUnitsPerColumn, unitsPerCellStepY = 2 * mouseUnitsPerRow;
constexpr int cellStepsBeforeBoardX = (cellScreenColumn(1) - 1) / 2 - 1;
constexpr int cellStepsBeforeBoardY = (cellScreenRow(1) - 2) / 2 - 1;
static_assert(cellStepsBeforeBoardX == 6 && cellStepsBeforeBoardY == 1);

}  // namespace

bool mouseReset(Game& g) { return console::mouseReset(g.con); }

void mouseShowCursor(Game& g) {
  if (g.state.mousePresent) console::mouseShow(g.con);
}

void mouseHideCursor(Game& g) {
  if (g.state.mousePresent) console::mouseHide(g.con);
}

console::MouseStatus mouseRead(Game& g) { return console::mouseRead(g.con); }

BoardCell cellAtMouse(int x, int y) {
  const auto col = static_cast<std::uint8_t>(x / unitsPerCellStepX - cellStepsBeforeBoardX);
  const auto row = static_cast<std::uint8_t>(y / unitsPerCellStepY - cellStepsBeforeBoardY);
  if (col < 1 || col > boardSize || row < 1 || row > boardSize) return {};
  return {col, row};
}

}  // namespace game
