/*
 * Turns the emulated screen into escape sequences by comparing each cell, resolved to glyphs and
 * exact colours, with the copy in RendererState of what was last sent. renderScreen collects
 * changed cells in a separate body first, since whether anything is sent at all depends on that
 * body and on the cursor. The state remembers no layout, so a caller that moves the picture within
 * the terminal has to call invalidate before the next render, or unchanged cells stay at their old
 * place.
 */
#include "console/backends/terminal/terminal_output.h"

#include "console/core/cp437.h"
#include "support/number_format.h"

namespace console {

namespace {

// A 64-bit value needs at most 20 characters with its sign, which the buffer holds.
void appendNumber(std::string& out, long long v) {
  char digits[24];
  out.append(digits, support::formatInteger(digits, v));
}

void appendCsi(std::string& out, std::initializer_list<int> params, char final) {
  out += "\x1b[";
  bool first = true;
  for (int p : params) {
    if (!first) out += ';';
    appendNumber(out, p);
    first = false;
  }
  out += final;
}

void appendColour(std::string& out, bool foreground, Rgb8 c, bool truecolor) {
  out += foreground ? ";38;" : ";48;";
  if (truecolor) {
    out += "2;";
    appendNumber(out, c.red);
    out += ';';
    appendNumber(out, c.green);
    out += ';';
    appendNumber(out, c.blue);
  } else {
    out += "5;";
    appendNumber(out, nearestXtermColour(c));
  }
}

bool hasDefaultColours(const Cell& cell, const Vga& vga, const RenderTarget& target) {
  // Blink is left out of the comparison, so a blinking cell in the start colours still uses the
  // terminal's defaults. Both colours must also have their text-mode default values: once a
  // program reprograms one of them, exact colours are sent instead.
  if (withoutBlink(cell.attribute) != withoutBlink(target.startAttribute)) return false;
  int fg = foregroundOf(cell.attribute), bg = backgroundOf(cell.attribute);
  static const Vga defaults = [] {
    Vga v;
    loadTextModeDefaults(v);
    return v;
  }();
  return colourOfNumber(vga, fg) == colourOfNumber(defaults, fg) &&
         colourOfNumber(vga, bg) == colourOfNumber(defaults, bg);
}

int cursorStyleFor(CursorShape shape) {
  // Blinking underline for the adapter's usual two-line cursor, blinking block for taller ones.
  return (shape.endLine - shape.startLine) >= 3 ? 1 : 3;
}

// The colours selected by the last SGR sequence of one render. It starts out unknown each time, so
// the first cell written selects its colours explicitly.
struct SgrTracker {
  bool known = false;
  DrawnCell last;
};

void appendSgr(std::string& out, SgrTracker& sgr, const DrawnCell& cell, bool truecolor) {
  if (sgr.known && sgr.last.defaultColours == cell.defaultColours &&
      (cell.defaultColours || (sgr.last.foreground == cell.foreground && sgr.last.background == cell.background)))
    return;
  appendColourSelection(out, cell, truecolor);
  sgr.known = true;
  sgr.last = cell;
}

}  // namespace

void appendColourSelection(std::string& out, const DrawnCell& cell, bool truecolor) {
  // The leading 0 resets everything, so default colours need no more than that, and nothing from
  // the previous cell carries over into exact ones.
  out += "\x1b[0";
  if (!cell.defaultColours) {
    appendColour(out, true, cell.foreground, truecolor);
    appendColour(out, false, cell.background, truecolor);
  }
  out += 'm';
}

// Frame characters with an arm to the right continue as a single or double horizontal line, and
// evenly filled shades and blocks repeat themselves. The rest, letters included, get a blank, so a
// frame stays closed while text is spaced out.
char32_t rightHalfOf(std::uint8_t c) {
  switch (c) {
    case 0xC4:
    case 0xDA:
    case 0xC0:
    case 0xC3:
    case 0xC2:
    case 0xC1:
    case 0xC5:
    case 0xD6:
    case 0xD3:
    case 0xC7:
    case 0xD2:
    case 0xD0:
    case 0xD7:
      return 0x2500;  // ─
    case 0xCD:
    case 0xC9:
    case 0xC8:
    case 0xCC:
    case 0xCB:
    case 0xCA:
    case 0xCE:
    case 0xD5:
    case 0xD4:
    case 0xC6:
    case 0xD1:
    case 0xCF:
    case 0xD8:
      return 0x2550;  // ═
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xDC:
    case 0xDF:
      return cp437ToUnicode[c];
    case 0xDE:
      return 0x2588;  // the right half of ▐ is a full block once the cell is two columns wide
    default:
      return U' ';
  }
}

DrawnCell resolveCell(const Cell& cell, const Vga& vga, const RenderTarget& target, bool doubleWidth) {
  DrawnCell d;
  bool hidden = blinks(cell.attribute) && !target.blinkVisible;
  // A hidden blinking cell becomes a space but keeps its colours, so its background stays visible.
  std::uint8_t ch = hidden ? ' ' : cell.character;
  d.left = cp437ToUnicode[ch];
  if (doubleWidth) {
    d.right = rightHalfOf(ch);
    if (ch == 0xDE) d.left = U' ';
  }
  d.defaultColours = hasDefaultColours(cell, vga, target);
  d.foreground = toRgb8(colourOfNumber(vga, foregroundOf(cell.attribute)));
  d.background = toRgb8(colourOfNumber(vga, backgroundOf(cell.attribute)));
  return d;
}

int nearestXtermColour(Rgb8 c) {
  // Picks the nearest of the six cube steps; the thresholds 48 and 115 lie midway between 0, 95
  // and 135, and from there on the steps are 40 apart. For 128, 128, 128 the level is 93 / 40 = 2,
  // which stands for 135 and is 147 away in squared distance. Grey step 12 is exactly 128, so the
  // result is 232 + 12 = 244.
  auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  static const int steps[6] = {0, 95, 135, 175, 215, 255};
  int r = level(c.red), g = level(c.green), b = level(c.blue);
  auto distance = [&](int rr, int gg, int bb) {
    return (rr - c.red) * (rr - c.red) + (gg - c.green) * (gg - c.green) + (bb - c.blue) * (bb - c.blue);
  };
  int cubeDistance = distance(steps[r], steps[g], steps[b]);
  int average = (c.red + c.green + c.blue) / 3;
  // The limit of 23 keeps the index within 255, the last palette entry.
  int grey = average > 238 ? 23 : (average - 3) / 10;
  if (grey < 0) grey = 0;
  int greyValue = 8 + 10 * grey;
  // A tie goes to the cube: pure black is 0 away there and gives 16.
  if (distance(greyValue, greyValue, greyValue) < cubeDistance) return 232 + grey;
  return 16 + 36 * r + 6 * g + b;
}

void invalidate(RendererState& state) {
  // The drawn cells can stay, as renderScreen replaces them when valid is false. Style -1 matches
  // no real style, so the next visible cursor gets its shape sent again.
  state.valid = false;
  state.cursorColumn = state.cursorRow = 0;
  state.cursorStyle = -1;
}

void renderScreen(RendererState& state, const Screen& screen, const Vga& vga, const RenderTarget& target,
                  std::string& out) {
  const bool doubleWidth = screen.columns == 40;
  const int width = doubleWidth ? 2 : 1;
  if (!state.valid || state.columns != screen.columns || state.rows != screen.rows) {
    state.drawn.assign(static_cast<std::size_t>(screen.columns * screen.rows), DrawnCell{});
    state.columns = screen.columns;
    state.rows = screen.rows;
  }
  std::string body;
  SgrTracker sgr;
  int atRow = 0, atColumn = 0;  // where the terminal's cursor stands after our last write
  for (int row = 1; row <= screen.rows; ++row) {
    const int terminalRow = terminalRowOf(target.layout, row);
    if (terminalRow == 0) continue;
    for (int column = 1; column <= screen.columns; ++column) {
      DrawnCell cell = resolveCell(cellAt(screen, column, row), vga, target, doubleWidth);
      DrawnCell& drawn = state.drawn[static_cast<std::size_t>((row - 1) * screen.columns + column - 1)];
      if (state.valid && drawn == cell) continue;
      const int terminalColumn = target.layout.originColumn + (column - 1) * width;
      // Neighbouring changed cells follow one another without a new position, because the
      // terminal's cursor already stands there.
      if (atRow != terminalRow || atColumn != terminalColumn) appendCsi(body, {terminalRow, terminalColumn}, 'H');
      appendSgr(body, sgr, cell, target.truecolor);
      appendUtf8(body, cell.left);
      if (doubleWidth) appendUtf8(body, cell.right);
      drawn = cell;
      atRow = terminalRow;
      atColumn = terminalColumn + width;
      // The terminal's own cursor does not move past the last column: do not count on it.
      if (atColumn > target.layout.originColumn - 1 + screen.columns * width) atRow = 0;
    }
  }
  state.valid = true;
  int cursorRow = terminalRowOf(target.layout, screen.cursorRow);
  int cursorColumn = target.layout.originColumn + (screen.cursorColumn - 1) * width;
  bool showCursor = target.showCursor && cursorRow != 0 && !cursorHidden(screen.cursor) &&
                    screen.cursor.startLine <= screen.cursor.endLine;
  bool cursorMoved = body.size() > 0 || cursorRow != state.cursorRow || cursorColumn != state.cursorColumn;
  if (body.empty() && !cursorMoved && showCursor == state.cursorShown &&
      (!showCursor || cursorStyleFor(screen.cursor) == state.cursorStyle))
    return;
  out += "\x1b[?2026h";
  // The cursor is hidden while cells are written so that it is not seen running across the screen.
  // The branches below show it again or leave it hidden.
  if (!body.empty()) out += "\x1b[?25l";
  out += body;
  if (!body.empty()) out += "\x1b[0m";
  if (showCursor) {
    int style = cursorStyleFor(screen.cursor);
    if (style != state.cursorStyle) {
      // This sequence has a space before its final letter, so appendCsi cannot build it.
      appendNumber(out.append("\x1b["), style);
      out += " q";
      state.cursorStyle = style;
    }
    // Writing the body moved the terminal's cursor, so its position has to come after it.
    appendCsi(out, {cursorRow, cursorColumn}, 'H');
    out += "\x1b[?25h";
  } else if (state.cursorShown || !body.empty()) {
    out += "\x1b[?25l";
  }
  state.cursorShown = showCursor;
  state.cursorRow = cursorRow;
  state.cursorColumn = cursorColumn;
  out += "\x1b[?2026l";
}

}  // namespace console
