// Keyboard helpers shared by the turn cycle and the chain reaction.
#pragma once
#include "console/console.h"

namespace game {

// Drops every key waiting. Once the keyboard has ended for good nothing is waiting any more,
// although a read would answer Escape.
inline void discardWaitingKeys() {
  while (console::keyPressed() && !console::inputEnded()) console::readKey();
}

}  // namespace game
