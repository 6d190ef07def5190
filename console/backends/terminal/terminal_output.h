// Draws the emulated screen into an xterm-compatible terminal by difference: only cells that look
// different from what the terminal already shows are sent. Pure: appends bytes to a string.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "console/backends/terminal/terminal_layout.h"
#include "console/core/screen.h"
#include "console/core/vga.h"

namespace console {

struct RenderTarget {
  TerminalLayout layout;            // where screen cells go in the terminal
  bool truecolor = true;            // 24-bit SGR, else the nearest of the 256-colour palette
  std::uint8_t startAttribute = 7;  // drawn in the terminal's own default colours
  bool blinkVisible = true;         // blinking cells show their character in this phase
  bool showCursor = true;           // false while the program hides it or the screen is not ours
};

struct DrawnCell {
  char32_t left = 0, right = 0;  // right is used in the 40-column mode only
  Rgb8 foreground{}, background{};
  bool defaultColours = false;
  bool operator==(const DrawnCell&) const = default;
};

struct RendererState {
  std::vector<DrawnCell> drawn;  // what the terminal shows, one entry per screen cell
  int columns = 0, rows = 0;
  bool valid = false;
  int cursorColumn = 0, cursorRow = 0;  // terminal position of the drawn cursor, 0 = unknown
  int cursorStyle = -1;
  bool cursorShown = true;
};

// Forget what the terminal shows (after a resize, a resume or a clear): the next render sends all.
void invalidate(RendererState& state);

// Appends what brings the terminal up to the screen, wrapped in synchronized-output brackets;
// appends nothing when nothing changed.
void renderScreen(RendererState& state, const Screen& screen, const Vga& vga, const RenderTarget& target,
                  std::string& out);

// How a cell looks: glyphs for one or two terminal columns and resolved colours.
DrawnCell resolveCell(const Cell& cell, const Vga& vga, const RenderTarget& target, bool doubleWidth);

// The glyph that continues a character into the right half of a double-width cell.
char32_t rightHalfOf(std::uint8_t character);

// Appends the SGR sequence that selects a cell's colours (the terminal's own, or exact ones).
void appendColourSelection(std::string& out, const DrawnCell& cell, bool truecolor);

// The 256-colour palette index nearest to a colour.
int nearestXtermColour(Rgb8 colour);

}  // namespace console
