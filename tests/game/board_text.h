// Boards written as text, for the tests of every layer of the game.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "game/rules/board.h"

namespace game::testing {

// A board as six rows of six cells separated by blanks: "." empty, "g3" three of Gold's, "r1" one
// of Rubin's.
using BoardText = std::array<std::string_view, 6>;

constexpr BoardText emptyBoard = {". . . . . .", ". . . . . .", ". . . . . .",
                                  ". . . . . .", ". . . . . .", ". . . . . ."};

void loadBoard(GameState& s, const BoardText& rows);
std::string boardRowText(const GameState& s, int row);  // the same notation
int boardTotal(const GameState& s);                     // pieces on the playable cells

// A cell by its name on the screen: "A1" .. "F6".
BoardCell cellNamed(std::string_view name);

}  // namespace game::testing
