// Keyboard, line input and mouse operations of the public console interface.
#include "console/console_state.h"

namespace console {

namespace {

std::uint8_t popKey(Console& m) {
  std::uint8_t code = m.keys.codes.front();
  m.keys.codes.pop_front();
  return code;
}

void eraseLastEchoedCharacter(Console& m) {
  Screen& s = m.screen;
  if (s.cursorColumn > s.window.left) {
    --s.cursorColumn;
  } else if (s.cursorRow > s.window.top) {
    --s.cursorRow;
    s.cursorColumn = s.window.right;
  }
  cellAt(s, s.cursorColumn, s.cursorRow) = Cell{' ', s.attribute};
  ++s.revision;
  m.frontend.display->streamControl(m, StreamControl::backspace);
}

}  // namespace

bool keyPressed(Console& m) {
  m.retraceReached = false;
  handlePendingSignals(m);
  m.frontend.display->present(m, false);
  if (m.keys.codes.empty()) m.frontend.input->takeArrived(m);
  return !m.keys.codes.empty() || m.inputEnded;
}

// Waits for the next key code; false when the input has ended for good.
static bool waitForKeyCode(Console& m, std::uint8_t& code) {
  for (;;) {
    handlePendingSignals(m);
    if (!m.keys.codes.empty()) {
      code = popKey(m);
      return true;
    }
    if (m.inputEnded) return false;
    ++m.waits;
    m.frontend.display->present(m, true);
    m.frontend.clock->settleOwedTime();
    m.frontend.input->waitForInput(m, m.frontend.display->nextWakeUp_us(m));
  }
}

std::uint8_t readKey(Console& m) {
  m.retraceReached = false;
  std::uint8_t code = keyEscape;
  waitForKeyCode(m, code);
  return code;
}

void discardTypedAheadKeys(Console& m) {
  while (keyPressed(m) && !inputEnded(m)) readKey(m);
}

bool inputEnded(Console& m) { return m.inputEnded && m.keys.codes.empty(); }

void keepKeyboardOffDataFile(Console& m, const std::string& path) {
  // The same file, whether opened again by name or shared through a pipe: the key reader would
  // take bytes of the data, and a pipe would lose them to it.
  if (m.frontend.input->readsFromFile(path)) m.inputEnded = true;
}

std::string readLine(Console& m, int maxLength) {
  std::string line;
  for (;;) {
    std::uint8_t key = 0;
    if (!waitForKeyCode(m, key)) break;  // input ended: the line as typed, as if Enter came
    if (key == 0) {
      readKey(m);  // the second code of an extended key has no place in a line
    } else if (key == keyEnter) {
      break;
    } else if (key == keyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        eraseLastEchoedCharacter(m);
      }
    } else if (key == keyEscape) {
      while (!line.empty()) {
        line.pop_back();
        eraseLastEchoedCharacter(m);
      }
    } else if (key >= 0x20 && static_cast<int>(line.size()) < maxLength) {
      line += static_cast<char>(key);
      writeChar(m, static_cast<char>(key));
    }
  }
  lineEnd(m);
  return line;
}

bool mouseReset(Console& m) {
  m.mouse = MouseDriver{};
  m.mouse.present = m.frontend.input->mousePresent();
  return m.mouse.present;
}

void mouseShow(Console& m) { m.mouse.pointerVisible = true; }
void mouseHide(Console& m) { m.mouse.pointerVisible = false; }

MouseStatus mouseRead(Console& m) {
  m.retraceReached = false;
  if (!m.mouse.present) return MouseStatus{};
  m.mouse.lastRead_us = m.frontend.clock->now_us();
  handlePendingSignals(m);
  m.frontend.input->takeArrived(m);
  return MouseStatus{mouseButtonsForRead(m.mouse, m.waits), m.mouse.x, m.mouse.y};
}

}  // namespace console
