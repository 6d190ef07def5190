#include <algorithm>

#include "game/play/mouse.h"
#include "game/play/palette.h"
#include "game/play/screen_layout.h"
#include "game/play/turn_cycle.h"
#include "game/rules/computer_player.h"
#include "support/ascii.h"

namespace game {
namespace {

using namespace console::literals;

constexpr int refusalTone_hz = 20, refusalShown_ms = 500;

// Reads keys until an accepted one; others are dropped without echo. Escape ends the program.
// Keys are taken code by code, so the second code of an extended key counts like any other.
std::uint8_t readAcceptedKey(Game& g, char first, char last, bool foldCase) {
  for (;;) {
    std::uint8_t key = console::readKey(g.con);
    if (foldCase) key = support::asciiUpper(key);
    if (key == console::keyEscape) endRun();
    if (key >= first && key <= last) return key;
  }
}

BoardCell readKeyboardMove(Game& g) {
  const std::uint8_t letter = readAcceptedKey(g, 'A', 'F', true);
  console::writeChar(g.con, static_cast<char>(letter));
  const std::uint8_t digit = readAcceptedKey(g, '1', '6', false);
  console::writeChar(g.con, static_cast<char>(digit));
  return {static_cast<std::uint8_t>(letter - 'A' + 1), static_cast<std::uint8_t>(digit - '1' + 1)};
}

// One read for both buttons: either selects, and a short click shows to one read only.
bool mouseButtonHeld(Game& g) { return (mouseRead(g).buttons & (leftButton | rightButton)) != 0; }

void echoMove(Game& g, BoardCell cell) {
  console::writeChar(g.con, static_cast<char>('A' - 1 + cell.col));
  console::writeChar(g.con, static_cast<char>('1' - 1 + cell.row));
}

BoardCell readMouseMove(Game& g) {
  const console::MouseStatus pointer = mouseRead(g);
  BoardCell cell = cellAtMouse(pointer.x, pointer.y);
  if (cell.col != 0) {
    echoMove(g, cell);
    mouseHideCursor(g);
  }
  // The retrace paces the wait for the release, as it paces every waiting loop of the game.
  while (mouseButtonHeld(g)) console::waitVerticalRetrace(g.con);
  return cell;
}

// Keyboard and mouse are polled in this order; a button held in the same cycle replaces the keys'
// answer, or clears it when the pointer is off the board.
BoardCell waitForPersonMove(Game& g) {
  mouseShowCursor(g);
  BoardCell cell;
  while (cell.col == 0) {
    // Once the keyboard has ended for good, keyPressed stays true and the read answers Escape.
    if (console::keyPressed(g.con)) {
      mouseHideCursor(g);
      cell = readKeyboardMove(g);
    }
    if (g.state.mousePresent && mouseButtonHeld(g)) cell = readMouseMove(g);
    driftPaletteEntry(g, g.state.colorBackground ^ 7);
    driftPaletteEntry(g, g.state.colorGlow);
  }
  return cell;
}

void showRefusal(Game& g, int x0) {
  if (g.state.soundEffects) console::sound(g.con, refusalTone_hz);
  console::gotoXY(g.con, x0, panelMoveRow);
  console::write(g.con, "UNGÜLTIG!"_cp);
  console::delay(g.con, refusalShown_ms);
  console::noSound(g.con);
}

}  // namespace

BoardCell computerMove(Game& g) {
  console::randomize(g.con);
  const BoardCell cell = chooseComputerMove(g.state, [&g](int n) { return console::random(g.con, n); });
  std::int32_t& seconds = g.state.thinkSeconds;
  if (seconds > maxThinkSeconds) seconds = maxThinkSeconds;
  console::delay(g.con, std::min(seconds * thinkPausePerSecond_ms, maxThinkPause_ms));
  return cell;
}

BoardCell readMove(Game& g) {
  GameState& s = g.state;
  const int startSeconds = console::secondsOfDay(console::timeOfDay(g.con));
  const int x0 = panelColumn(s.currentPlayer);
  BoardCell cell;
  for (;;) {
    console::discardTypedAheadKeys(g.con);
    console::textColor(g.con, playerColor(s, s.currentPlayer));
    console::gotoXY(g.con, x0, panelNameRow);
    console::write(g.con, s.playerName[s.currentPlayer]);
    console::gotoXY(g.con, x0, panelMoveRow);
    console::write(g.con, " Ihr Zug:   ");
    console::gotoXY(g.con, x0 + 10, panelMoveRow);
    if (s.isComputer[s.currentPlayer]) {
      cell = computerMove(g);
      echoMove(g, cell);
    } else {
      cell = waitForPersonMove(g);
    }
    if (isLegalMove(s, cell.col, cell.row)) break;
    showRefusal(g, x0);  // the computer never picks an opponent's cell
  }
  // Taken modulo 65536, so a turn across midnight gives a large value; the computer caps it.
  s.thinkSeconds = static_cast<std::uint16_t>(console::secondsOfDay(console::timeOfDay(g.con)) - startSeconds);
  return cell;
}

}  // namespace game
