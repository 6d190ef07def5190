// The terminal renderer's output, read back by a real terminal emulator (libvterm).
#include <gtest/gtest.h>
#include <vterm.h>

#include "console/backends/terminal/terminal_output.h"
#include "console/core/cp437.h"
#include "console/core/screen.h"

using namespace console;
using namespace console::literals;

namespace {

// The renderer tests draw into an emulated screen, send the resulting bytes to a libvterm terminal
// of 25 rows and 80 columns, and compare what that terminal shows. The renderer's state lives as
// long as the drawing, which lets a test look at the full first output and then at the smaller one
// after a change. The layout test needs no emulator: it builds screens row by row and checks where
// they are placed in terminals of several sizes, and which row is left out when one is missing.
struct Emulator {
  VTerm* vt = vterm_new(25, 80);
  VTermScreen* screen;
  Emulator() {
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vt); }
  void feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
  VTermScreenCell cell(int column, int row) {
    VTermScreenCell c;
    // Tests count columns and rows from 1, libvterm from 0 and with the row first.
    vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &c);
    return c;
  }
  std::string row(int row) {
    std::string s;
    for (int c = 1; c <= 80; ++c) {
      VTermScreenCell cell = this->cell(c, row);
      appendUtf8(s, cell.chars[0] ? cell.chars[0] : U' ');
    }
    // Trailing blanks are cut so that tests can name just the visible text. In a blank row the
    // search gives npos, and adding 1 wraps to 0, which yields an empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  Rgb8 foreground(int column, int row) {
    VTermScreenCell c = cell(column, row);
    // A cell's colour may be stored as a palette index or as the default; the rgb fields can be
    // read only after this conversion.
    vterm_screen_convert_color_to_rgb(screen, &c.fg);
    return Rgb8{c.fg.rgb.red, c.fg.rgb.green, c.fg.rgb.blue};
  }
};

void put(Screen& s, int column, int row, std::string_view text, std::uint8_t attribute) {
  for (char c : text) cellAt(s, column++, row) = Cell{static_cast<std::uint8_t>(c), attribute};
}

// A screen in a mode with the adapter's defaults, and what the renderer has sent so far.
struct Drawing {
  Screen screen;
  Vga vga;
  RendererState state;
  RenderTarget target;
  explicit Drawing(int mode) {
    resetScreen(screen, mode);
    loadTextModeDefaults(vga);
  }
  // Each call returns only its own bytes, while the state remembers what earlier calls have sent.
  std::string render() {
    std::string out;
    renderScreen(state, screen, vga, target, out);
    return out;
  }
};

TEST(Renderer, DrawsTheScreenThenOnlyWhatChanged) {
  Drawing d(mode80x25);
  put(d.screen, 1, 1, "Zeichnungsgrenzen: ÄÖÜ ß"_cp, 0x07);
  put(d.screen, 70, 25, "Ende"_cp, 0x1E);
  std::string out = d.render();
  Emulator term;
  term.feed(out);
  EXPECT_EQ(term.row(1), "Zeichnungsgrenzen: ÄÖÜ ß");
  EXPECT_EQ(term.row(25), std::string(69, ' ') + "Ende");
  EXPECT_EQ(term.foreground(70, 25), (Rgb8{255, 255, 85}));
  EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u);  // synchronized output

  EXPECT_TRUE(d.render().empty());  // nothing changed, nothing sent

  put(d.screen, 5, 10, "x"_cp, 0x07);
  out = d.render();
  term.feed(out);
  // The limit leaves room for a cursor move, colours and one letter, but not for drawing the 80 x
  // 25 screen again.
  EXPECT_LT(out.size(), 60u);
  EXPECT_EQ(term.row(10), "    x");
}

TEST(Renderer, FortyColumnModeUsesTwoTerminalColumnsPerCell) {
  Drawing d(mode40x25);
  put(d.screen, 13, 5, " ╔═╤═╗ A░"_cp, 0x09);
  Emulator term;
  term.feed(d.render());
  EXPECT_EQ(term.row(5), std::string(24, ' ') + "  ╔═══╤═══╗   A ░░");
}

TEST(Renderer, PaletteChangesRecolourEveryCellOfThatColour) {
  Drawing d(mode40x25);
  put(d.screen, 1, 1, "ab"_cp, 0x0B);
  d.render();
  // Attribute 0x0B selects palette register 11, and the register names the colour table entry.
  // Changing that entry recolours the text without touching a cell.
  d.vga.colourTable[d.vga.paletteRegisters[11]] = Rgb{63, 0, 0};
  Emulator term;
  term.feed(d.render());
  EXPECT_EQ(term.foreground(1, 1), (Rgb8{255, 0, 0}));
  // In the 40-column mode the second letter starts at terminal column 3.
  EXPECT_EQ(term.foreground(3, 1), (Rgb8{255, 0, 0}));
}

TEST(Renderer, WithoutTruecolorPicksTheNearestOf256Colours) {
  // 196 is the red corner of the colour cube, 16 + 36 * 5. Black gives the cube's 16, and 128 is
  // exactly the grey 8 + 10 * 12 at 232 + 12 = 244.
  EXPECT_EQ(nearestXtermColour(Rgb8{255, 0, 0}), 196);
  EXPECT_EQ(nearestXtermColour(Rgb8{0, 0, 0}), 16);
  EXPECT_EQ(nearestXtermColour(Rgb8{128, 128, 128}), 244);
  Drawing d(mode80x25);
  put(d.screen, 1, 1, "a"_cp, 0x0C);
  d.target.truecolor = false;
  std::string out = d.render();
  EXPECT_NE(out.find("38;5;"), std::string::npos);
  EXPECT_EQ(out.find("38;2;"), std::string::npos);
}

// Where the screen goes in terminals of other sizes: centred when larger, one decoration row left
// out when one row short, the note when a text row would be lost or the width is short.
TEST(TerminalLayout, FitsTheScreenIntoTheTerminal) {
  struct Case {
    const char* name;
    int columns, rows;
    bool fullScreen;
    int textRow, frameRow;  // a row with a letter, a row of frame lines only (0: none)
    int cursorRow;
    bool fits;
    // The origin is the terminal position of the screen's first cell; row 0 puts the screen's
    // first row just above the terminal. A skipped row of 0 means that none is left out.
    int originRow, originColumn, skippedRow;
  };
  // In 40 rows and 120 columns the margins are (40 - 25) / 2 = 7 and (120 - 80) / 2 = 20, so the
  // screen starts at row 8, column 21. For the line program with its cursor in row 25, origin 0
  // brings that row to terminal row 24.
  const Case cases[] = {
      {"exact", 80, 25, true, 25, 0, 1, true, 1, 1, 0},
      {"centred", 120, 40, true, 25, 0, 1, true, 8, 21, 0},
      {"empty last row left out", 80, 24, true, 24, 0, 1, true, 1, 1, 25},
      {"frame row above text left out", 80, 24, true, 25, 24, 1, true, 1, 1, 24},
      {"narrow", 79, 30, true, 25, 0, 1, false, 1, 1, 0},
      {"line program follows its cursor", 80, 24, false, 25, 0, 25, true, 0, 1, 0},
      {"line program at the top", 80, 24, false, 25, 0, 3, true, 1, 1, 0},
  };
  for (const Case& c : cases) {
    Screen screen;
    resetScreen(screen, mode80x25);
    for (int row = 1; row <= 25; ++row)
      if (row != c.textRow && row != 25) put(screen, 1, row, "x"_cp, 7);
    put(screen, 1, c.textRow, "[ENTER]"_cp, 7);
    // Written after the letters and from the same column, so it replaces the "x" and leaves a row
    // of frame characters only.
    if (c.frameRow) put(screen, 1, c.frameRow, "║ ═╝"_cp, 7);
    screen.cursorRow = c.cursorRow;
    int top = 1;
    TerminalLayout layout = layoutFor(screen, c.columns, c.rows, c.fullScreen, top);
    EXPECT_EQ(layout.fits, c.fits) << c.name;
    // When the screen does not fit, the case's origin and skipped row are not compared.
    if (!c.fits) continue;
    EXPECT_EQ(layout.originRow, c.originRow) << c.name;
    EXPECT_EQ(layout.originColumn, c.originColumn) << c.name;
    EXPECT_EQ(layout.skippedRow, c.skippedRow) << c.name;
    // The skipped row has no place in the terminal, which 0 stands for. With row 24 left out, row
    // 25 moves up to terminal row 24, and the way back from there must give 25 again.
    if (c.skippedRow) {
      EXPECT_EQ(terminalRowOf(layout, c.skippedRow), 0) << c.name;
      EXPECT_EQ(terminalRowOf(layout, 25), c.skippedRow == 25 ? 0 : 24) << c.name;
      EXPECT_EQ(screenRowAt(layout, screen, 24), c.skippedRow == 25 ? 24 : 25) << c.name;
    }
  }
  Screen full;
  resetScreen(full, mode80x25);
  for (int row = 1; row <= 25; ++row) put(full, 1, row, "x"_cp, 7);
  int top = 1;
  // All 25 rows hold a letter, so none can be left out for 24 rows, and the note asks for the full
  // height as well as the width.
  EXPECT_EQ(layoutFor(full, 80, 24, true, top).note, "Bitte vergrößern Sie das Fenster auf 80 x 25 Zeichen."_cp);
}

}  // namespace
