// The rules: placing a piece, the chain reaction of bursting cells, the tallies and the end test.
// Each operation also draws and sounds what the player sees of it (board_display.h).
#pragma once
#include <cstdint>

namespace game {

void clearBoard();  // all 64 entries of both board arrays, ring included
bool isLegalMove(int col, int row);  // empty or the mover's own
void placePiece(int col, int row);
void runChainReaction();
void recountPieces();
void updateBonus();
bool isGameOver(bool firstMove);

}  // namespace game
