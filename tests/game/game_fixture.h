// A fresh game record on the playing screen's colours, and boards written as text.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/headless.h"
#include "game/rules/game_state.h"
#include "game/screens/palette.h"

namespace game::testing {

// The colour numbers the playing screen uses.
inline void usePlayingColours(GameState& s) { setPlayingColourFields(s); }

// The game's exit path ends the process with code 0, which would pass for a test that went well.
// Inside the test process that is a failure: the guard turns it into exit code 1. Programs run
// in a child process through the headless runner allow the exit first.
void guardAgainstExit();
void allowExit();

class GameFixture : public ::testing::Test {
 protected:
  // A fresh headless machine: clock at noon, no keys waiting, a mouse present.
  void SetUp() override {
    guardAgainstExit();
    console::headless::install(console::headless::Script{});
    gameState = GameState{};
    usePlayingColours(gameState);
    console::setMode(console::mode40x25);
    console::textBackground(gameState.colorBackground);
  }
};

// A board as six rows of six cells separated by blanks: "." empty, "g3" three of Gold's, "r1" one
// of Rubin's.
using BoardText = std::array<std::string_view, 6>;

constexpr BoardText emptyBoard = {". . . . . .", ". . . . . .", ". . . . . .",
                                  ". . . . . .", ". . . . . .", ". . . . . ."};

void loadBoard(const BoardText& rows);
std::string boardRowText(int row);  // the same notation, from gameState
int boardTotal();                   // pieces on the playable cells

}  // namespace game::testing
