/*
 * Turns boards written as text into the game state's owner and piece arrays and back, so tests can
 * set up and compare positions. The arrays are indexed by column, then row, from 1; loading leaves
 * cells outside that range and the current player untouched.
 */
#include "board_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace game::testing {

void loadBoard(GameState& s, const BoardText& rows) {
  for (int row = 1; row <= boardSize; ++row) {
    std::istringstream cells{std::string(rows[row - 1])};
    std::string cell;
    for (int col = 1; col <= boardSize; ++col) {
      // A failed ASSERT returns from this function only: the caller goes on with a partly loaded
      // board.
      ASSERT_TRUE(cells >> cell) << "row " << row << " has fewer than 6 cells";
      if (cell == ".") {
        s.pieceCount[col][row] = 0;
        s.cellOwner[col][row] = nobody;
      } else {
        s.cellOwner[col][row] = cell[0] == 'g' ? gold : rubin;
        s.pieceCount[col][row] = static_cast<std::uint8_t>(std::stoi(cell.substr(1)));
      }
    }
  }
}

std::string boardRowText(const GameState& s, int row) {
  std::string text;
  for (int col = 1; col <= boardSize; ++col) {
    if (col > 1) text += ' ';
    const std::uint8_t owner = s.cellOwner[col][row];
    const int count = s.pieceCount[col][row];
    // Pieces without an owner show as "?2", an owned cell without pieces as "g0".
    if (owner == nobody && count == 0)
      text += '.';
    else
      text += (owner == gold ? "g" : owner == rubin ? "r" : "?") + std::to_string(count);
  }
  return text;
}

int boardTotal(const GameState& s) {
  int total = 0;
  for (int col = 1; col <= boardSize; ++col)
    for (int row = 1; row <= boardSize; ++row) total += s.pieceCount[col][row];
  return total;
}

BoardCell cellNamed(std::string_view name) {
  // "C4" gives column 3, row 4.
  return {static_cast<std::uint8_t>(name[0] - 'A' + 1), static_cast<std::uint8_t>(name[1] - '0')};
}

}  // namespace game::testing
