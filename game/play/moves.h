// A move as the players see and hear it: the rules compute it, these show and sound each step.
#pragma once
#include "game/play/game.h"
#include "game/rules/board.h"

namespace game {

// One more piece of the mover: with sound effects its count flashes with a rising sweep; then the
// block around it is redrawn and the bonus (from the totals before the move) shown.
void playPlacement(Game& g, BoardCell cell);

// The chain reaction, burst by burst with a falling sweep each when sound effects are on, the
// totals after each pass; keys typed meanwhile are dropped.
void playChainReaction(Game& g);

}  // namespace game
