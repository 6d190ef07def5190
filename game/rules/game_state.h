// The record of the game: board, turn, tallies, players, settings and colours. It starts
// zero-filled and lives as long as the run that main makes; every part of the game reads and writes
// its fields directly.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace game {

// Players are 1 (Gold) and 2 (Rubin); 0 is nobody. Per-player arrays are indexed by the player
// number, so entry 0 stays unused.
constexpr std::uint8_t nobody = 0, gold = 1, rubin = 2;

// Board arrays are 8 x 8, [col][row]: 1..6 are the playable cells, 0 and 7 the border ring that
// catches the pieces a burst throws off the board and is never read.
constexpr int boardSize = 6;
using BoardBytes = std::array<std::array<std::uint8_t, 8>, 8>;

constexpr std::size_t maxNameLength = 16;

// A reading of the clock, as the advertisement page compares it with the start of the run.
struct ClockReading {
  std::uint16_t hour = 0, minute = 0, second = 0, hundredth = 0;
};

struct GameState {
  // Board
  BoardBytes pieceCount{};
  BoardBytes cellOwner{};  // 0 empty, 1 Gold, 2 Rubin

  // Turn
  std::uint8_t currentPlayer = 0;   // the mover; the winner once a game has ended
  std::uint8_t startingPlayer = 0;  // flipped before every game; that player begins

  // Tallies
  std::int32_t pieceTotal[3]{};  // pieces owned on the playable cells, as of the last recount
  std::int32_t bonus = 0;
  std::int32_t score[3]{};  // over all games of the run

  // Players and settings
  std::string playerName[3];  // CP437, at most maxNameLength characters
  bool isComputer[3]{};
  bool soundEffects = false;
  bool mousePresent = false;
  bool quitRequested = false;
  std::uint16_t savedVideoMode = 0;
  std::int32_t thinkSeconds = 0;  // whole seconds the last turn took

  // Colour numbers, set when the playing screen is drawn
  std::uint8_t colorHighlight = 0;
  std::uint8_t colorRubin = 0;
  std::uint8_t colorGold = 0;
  std::uint8_t colorFrame = 0;
  std::uint8_t colorBackground = 0;
  std::uint8_t colorPattern = 0;
  std::uint8_t colorGlow = 0;

  // The run's clock: whole seconds since midnight at start, and the clock right before the
  // advertisement page
  std::int32_t startSeconds = 0;
  ClockReading endClock;
};

// Largest count a cell holds without bursting: its number of neighbours on the board minus one.
// The ring is 0 and never consulted.
constexpr std::uint8_t cellLimit[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 2, 2, 2, 1, 0}, {0, 2, 3, 3, 3, 3, 2, 0}, {0, 2, 3, 3, 3, 3, 2, 0},
    {0, 2, 3, 3, 3, 3, 2, 0}, {0, 2, 3, 3, 3, 3, 2, 0}, {0, 1, 2, 2, 2, 2, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr std::uint8_t opponentOf(std::uint8_t player) { return static_cast<std::uint8_t>(3 - player); }

// Colour of a player's numbers and texts.
std::uint8_t playerColor(const GameState& s, std::uint8_t player);

}  // namespace game
