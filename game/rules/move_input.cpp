#include "console/console.h"
#include "game/rules/board.h"
#include "game/rules/game_services.h"
#include "game/rules/game_state.h"
#include "game/rules/keyboard.h"
#include "game/rules/mouse.h"
#include "game/rules/turn_cycle.h"

namespace game {
namespace {

using namespace console::literals;

constexpr int refusalTone_hz = 20, refusalShown_ms = 500;

int secondsOfDay() {
  const console::TimeOfDay t = console::timeOfDay();
  return t.hour * 3600 + t.minute * 60 + t.second;
}

std::uint8_t upperCase(std::uint8_t key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// Reads keys until an accepted one; others are dropped without echo. Escape ends the program.
// Keys are taken code by code, so the second code of an extended key counts like any other.
std::uint8_t readAcceptedKey(char first, char last, bool foldCase) {
  for (;;) {
    std::uint8_t key = console::readKey();
    if (foldCase) key = upperCase(key);
    if (key == console::keyEscape) restoreAndExit();
    if (key >= first && key <= last) return key;
  }
}

BoardCell readKeyboardMove() {
  const std::uint8_t letter = readAcceptedKey('A', 'F', true);
  console::writeChar(static_cast<char>(letter));
  const std::uint8_t digit = readAcceptedKey('1', '6', false);
  console::writeChar(static_cast<char>(digit));
  return {static_cast<std::uint8_t>(letter - 'A' + 1), static_cast<std::uint8_t>(digit - '1' + 1)};
}

// One read for both buttons: either selects, and a short click shows to one read only.
bool mouseButtonHeld() { return (mouseRead().buttons & 3) != 0; }

void echoMove(BoardCell cell) {
  console::writeChar(static_cast<char>(cell.col + 64));
  console::writeChar(static_cast<char>(cell.row + 48));
}

BoardCell readMouseMove() {
  const console::MouseStatus pointer = mouseRead();
  BoardCell cell = cellAtMouse(pointer.x, pointer.y);
  if (cell.col != 0) {
    echoMove(cell);
    mouseHideCursor();
  }
  // The retrace paces the wait for the release, as it paces every waiting loop of the game.
  while (mouseButtonHeld()) console::waitVerticalRetrace();
  return cell;
}

// Keyboard and mouse are polled in this order; a button held in the same cycle replaces the keys'
// answer, or clears it when the pointer is off the board.
BoardCell waitForPersonMove() {
  mouseShowCursor();
  BoardCell cell;
  while (cell.col == 0) {
    // Once the keyboard has ended for good, keyPressed stays true and the read answers Escape.
    if (console::keyPressed()) {
      mouseHideCursor();
      cell = readKeyboardMove();
    }
    if (gameState.mousePresent && mouseButtonHeld()) cell = readMouseMove();
    driftPaletteEntry(gameState.colorBackground ^ 7);
    driftPaletteEntry(gameState.colorGlow);
  }
  return cell;
}

void showRefusal(int x0) {
  if (gameState.soundEffects) console::sound(refusalTone_hz);
  console::gotoXY(x0, panelMoveRow);
  console::write("UNGÜLTIG!"_cp);
  console::delay(refusalShown_ms);
  console::noSound();
}

}  // namespace

BoardCell cellAtMouse(int x, int y) {
  const auto col = static_cast<std::uint8_t>(x / 32 - 6);
  const auto row = static_cast<std::uint8_t>(y / 16 - 1);
  if (col < 1 || col > boardSize || row < 1 || row > boardSize) return {};
  return {col, row};
}

BoardCell readMove() {
  GameState& s = gameState;
  const int startSeconds = secondsOfDay();
  const int x0 = panelColumn(s.currentPlayer);
  BoardCell cell;
  for (;;) {
    discardWaitingKeys();
    console::textColor(playerColor(s.currentPlayer));
    console::gotoXY(x0, panelNameRow);
    console::write(s.playerName[s.currentPlayer]);
    console::gotoXY(x0, panelMoveRow);
    console::write(" Ihr Zug:   ");
    console::gotoXY(x0 + 10, panelMoveRow);
    if (s.isComputer[s.currentPlayer]) {
      cell = chooseComputerMove();
      echoMove(cell);
    } else {
      cell = waitForPersonMove();
    }
    if (isLegalMove(cell.col, cell.row)) break;
    showRefusal(x0);  // the computer never picks an opponent's cell
  }
  // Taken modulo 65536, so a turn across midnight gives a large value; the computer caps it.
  s.thinkSeconds = static_cast<std::uint16_t>(secondsOfDay() - startSeconds);
  return cell;
}

}  // namespace game
