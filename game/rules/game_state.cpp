#include "game/rules/game_state.h"

namespace game {

GameState gameState;

std::uint8_t playerColor(std::uint8_t player) {
  return player == gold ? gameState.colorGold : gameState.colorRubin;
}

}  // namespace game
