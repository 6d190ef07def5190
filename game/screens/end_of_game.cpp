/*
 * Turns what the winner has left into points, one unit at a time, then labels both panels and asks
 * for another game. The counters in the game state are themselves the loop variables, so the
 * winner's piece total and the bonus both stand at zero afterwards. The tones are only switched
 * from one to the next, and the last one sounds on until concludeGame silences the speaker.
 */
#include "game/screens/end_of_game.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "game/play/board_display.h"
#include "game/play/screen_layout.h"
#include "game/screens/playing_screen.h"
#include "game/screens/yes_no_question.h"

namespace game {
namespace {

// Five pairs of two 2 ms tones make about 20 ms; each piece gets two such runs, one before and one
// during its highlight.
constexpr int tonePairGap_ms = 2, tonePairsPerFlash = 5, questionShown_ms = 500;
constexpr int blinking = 128;
constexpr int questionColumn = 10, questionRow = 20;

// The speaker takes a 16-bit divisor's worth of frequency: a larger product keeps its low 16 bits.
void tone(Game& g, std::uint32_t frequency_hz) { console::sound(g.con, static_cast<std::uint16_t>(frequency_hz)); }

// The first tone falls as the pieces run out, the second follows the gap between the scores.
void playTonePair(Game& g, std::uint8_t winner) {
  // With 10 pieces left the first tone lies between 1000 and 1990 Hz.
  const GameState& s = g.state;
  tone(g, static_cast<std::uint32_t>(console::random(g.con, 100) + 100) *
              static_cast<std::uint32_t>(s.pieceTotal[winner]));
  console::delay(g.con, tonePairGap_ms);
  // Widened before subtracting, so that scores far apart cannot overflow. A gap of 700 times 100
  // gives 70000, of which the speaker gets 70000 - 65536 = 4464.
  const auto gap =
      static_cast<std::uint32_t>(std::llabs(static_cast<long long>(s.score[winner]) - s.score[opponentOf(winner)]));
  tone(g, static_cast<std::uint32_t>(console::random(g.con, 100) + 100) * gap);
  console::delay(g.con, tonePairGap_ms);
}

void playTonePairs(Game& g, std::uint8_t winner) {
  for (int i = 0; i < tonePairsPerFlash; ++i) playTonePair(g, winner);
}

void countPiecesIntoScore(Game& g, std::uint8_t winner) {
  GameState& s = g.state;
  while (s.pieceTotal[winner] > 0) {
    if (s.soundEffects) {
      playTonePairs(g, winner);
      showPieceTotal(g.con, s, winner, s.colorHighlight);
      playTonePairs(g, winner);
    }
    // Score and piece total change together before either is redrawn, so their sum on the screen
    // stays the same after every step.
    ++s.score[winner];
    --s.pieceTotal[winner];
    showPieceTotal(g.con, s, winner, playerColor(s, winner));
    showScores(g.con, s);
  }
}

// The pitch rises as the bonus runs out; no wait, the screen output sets the pace.
void countBonusIntoScore(Game& g, std::uint8_t winner) {
  GameState& s = g.state;
  while (s.bonus > 0) {
    // The 100 added to the bonus keeps the divisor from getting small: a bonus of 900 gives 200
    // Hz, a bonus of 1 about 1980 Hz, each raised by up to a fifth at random.
    if (s.soundEffects)
      tone(g, static_cast<std::uint32_t>(
                  std::lround(200000.0 / (s.bonus + 100) * (1 + 0.2 * console::randomReal(g.con)))));
    ++s.score[winner];
    --s.bonus;
    console::textColor(g.con, playerColor(s, winner));
    console::gotoXY(g.con, bonusColumn, bonusRow);
    console::writeInt(g.con, s.bonus, bonusWidth);
    showScores(g.con, s);
  }
}

void showLabel(Game& g, std::uint8_t player, std::string_view label) {
  console::textColor(g.con, playerColor(g.state, player) + blinking);
  console::gotoXY(g.con, panelColumn(player), panelMoveRow);
  console::write(g.con, label);
}

}  // namespace

void concludeGame(Game& g) {
  GameState& s = g.state;
  const std::uint8_t winner = s.currentPlayer;
  countPiecesIntoScore(g, winner);
  countBonusIntoScore(g, winner);
  console::noSound(g.con);
  showLabel(g, winner, " GEWONNEN ! ");
  showLabel(g, opponentOf(winner), " VERLOREN ! ");
  console::textColor(g.con, s.colorHighlight);
  console::gotoXY(g.con, questionColumn, questionRow);
  s.quitRequested = !askYesNo(g, "Noch ein Spiel");
  // Leaves the answer readable for half a second before the pattern covers the row.
  console::delay(g.con, questionShown_ms);
  // The fill starts at the cursor, so it has to be put back to column 1 to wipe the whole
  // question.
  console::gotoXY(g.con, 1, questionRow);
  fillPatternToRowEnd(g);
}

}  // namespace game
