/*
 * Gives gold its own colour and any other value, nobody included, Rubin's.
 */
#include "game/rules/game_state.h"

namespace game {

std::uint8_t playerColor(const GameState& s, std::uint8_t player) {
  return player == gold ? s.colorGold : s.colorRubin;
}

}  // namespace game
