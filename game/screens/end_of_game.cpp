#include "game/screens/end_of_game.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "console/console.h"
#include "game/rules/board_display.h"
#include "game/rules/game_state.h"
#include "game/rules/turn_cycle.h"
#include "game/screens/playing_screen.h"
#include "game/screens/yes_no_question.h"

namespace game {
namespace {

constexpr int tonePairGap_ms = 2, tonePairsPerFlash = 5, questionShown_ms = 500;
constexpr int blinking = 128;
constexpr int bonusColumn = 31, bonusRow = 5, bonusWidth = 7;
constexpr int totalRow = 11, totalWidth = 2;
constexpr int labelRow = 24, questionColumn = 10, questionRow = 20;

int totalColumn(std::uint8_t player) { return player == gold ? 8 : 31; }

// The speaker takes a 16-bit divisor's worth of frequency: a larger product keeps its low 16 bits.
void tone(std::uint32_t frequency_hz) { console::sound(static_cast<std::uint16_t>(frequency_hz)); }

// The first tone falls as the pieces run out, the second follows the gap between the scores.
void playTonePair(std::uint8_t winner) {
  const GameState& s = gameState;
  tone(static_cast<std::uint32_t>(console::random(100) + 100) * static_cast<std::uint32_t>(s.pieceTotal[winner]));
  console::delay(tonePairGap_ms);
  const auto gap = static_cast<std::uint32_t>(
      std::llabs(static_cast<long long>(s.score[winner]) - s.score[opponentOf(winner)]));
  tone(static_cast<std::uint32_t>(console::random(100) + 100) * gap);
  console::delay(tonePairGap_ms);
}

void playTonePairs(std::uint8_t winner) {
  for (int i = 0; i < tonePairsPerFlash; ++i) playTonePair(winner);
}

void showPieceTotal(std::uint8_t winner, std::uint8_t colour) {
  console::textColor(colour);
  console::gotoXY(totalColumn(winner), totalRow);
  console::writeInt(gameState.pieceTotal[winner], totalWidth);
}

void countPiecesIntoScore(std::uint8_t winner) {
  GameState& s = gameState;
  while (s.pieceTotal[winner] > 0) {
    if (s.soundEffects) {
      playTonePairs(winner);
      showPieceTotal(winner, s.colorHighlight);
      playTonePairs(winner);
    }
    ++s.score[winner];
    --s.pieceTotal[winner];
    showPieceTotal(winner, playerColor(winner));
    showScores();
  }
}

// The pitch rises as the bonus runs out; no wait, the screen output sets the pace.
void countBonusIntoScore(std::uint8_t winner) {
  GameState& s = gameState;
  while (s.bonus > 0) {
    if (s.soundEffects)
      tone(static_cast<std::uint32_t>(std::lround(200000.0 / (s.bonus + 100) * (1 + 0.2 * console::randomReal()))));
    ++s.score[winner];
    --s.bonus;
    console::textColor(playerColor(winner));
    console::gotoXY(bonusColumn, bonusRow);
    console::writeInt(s.bonus, bonusWidth);
    showScores();
  }
}

void showLabel(std::uint8_t player, std::string_view label) {
  console::textColor(playerColor(player) + blinking);
  console::gotoXY(panelColumn(player), labelRow);
  console::write(label);
}

}  // namespace

void concludeGame() {
  GameState& s = gameState;
  const std::uint8_t winner = s.currentPlayer;
  countPiecesIntoScore(winner);
  countBonusIntoScore(winner);
  console::noSound();
  showLabel(winner, " GEWONNEN ! ");
  showLabel(opponentOf(winner), " VERLOREN ! ");
  console::textColor(s.colorHighlight);
  console::gotoXY(questionColumn, questionRow);
  s.quitRequested = !askYesNo("Noch ein Spiel");
  console::delay(questionShown_ms);
  console::gotoXY(1, questionRow);
  fillPatternToRowEnd();
}

}  // namespace game
