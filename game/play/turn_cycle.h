// One whole game, turn by turn, and the move input of each turn: from the computer, from the
// keyboard as letter and digit, or from a mouse click on the board.
#pragma once
#include "game/play/game.h"
#include "game/rules/board.h"

namespace game {

// Plays until a game is won; the winner is then in the record's currentPlayer.
void playGame(Game& g);

// Returns a playable cell that isLegalMove accepts, and sets thinkSeconds. Escape ends the program
// (console::ProgramExit).
BoardCell readMove(Game& g);

// The computer's choice for the mover, from the run's generator seeded afresh from the clock, and
// paced by the last turn's length.
BoardCell computerMove(Game& g);

// The pause before the computer's answer, a quarter second per second the last turn took; caps
// thinkSeconds at 20.
constexpr int maxThinkSeconds = 20, thinkPausePerSecond_ms = 250, maxThinkPause_ms = 5000;

}  // namespace game
