// The terminal renderer's output, read back by a real terminal emulator (libvterm).
#include <gtest/gtest.h>
#include <vterm.h>

#include "console/cp437.h"
#include "console/screen.h"
#include "console/terminal_output.h"

using namespace console;
using namespace console::literals;

namespace {

// The tests fill an emulated screen, let the renderer turn it into terminal bytes, and feed these
// to a libvterm terminal of 25 rows and 80 columns to read back characters and colours. A drawing
// keeps the renderer's state from one call to the next, so a second output carries only the
// changes. An emulator must therefore have received the earlier output too, unless the test looks
// only at cells that are drawn again.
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
    // libvterm counts from 0 and takes the row first: column 70, row 25 becomes {24, 69}.
    vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &c);
    return c;
  }
  std::string row(int row) {
    std::string s;
    for (int c = 1; c <= 80; ++c) {
      VTermScreenCell cell = this->cell(c, row);
      // A cell that was never written holds character 0; a blank in its place keeps later
      // characters in their columns.
      appendUtf8(s, cell.chars[0] ? cell.chars[0] : U' ');
    }
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  Rgb8 foreground(int column, int row) {
    VTermScreenCell c = cell(column, row);
    vterm_screen_convert_color_to_rgb(screen, &c.fg);
    return Rgb8{c.fg.rgb.red, c.fg.rgb.green, c.fg.rgb.blue};
  }
};

void put(Screen& s, int column, int row, std::string_view text, std::uint8_t attribute) {
  // Code page text has one byte per character, so each byte fills one cell; the cast keeps codes
  // above 127 positive.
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
  // Attribute 0x1E is colour 14 on background 1; yellow's 6-bit parts 63, 63, 21 become 255, 255,
  // 85.
  EXPECT_EQ(term.foreground(70, 25), (Rgb8{255, 255, 85}));
  EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u);  // synchronized output

  EXPECT_TRUE(d.render().empty());  // nothing changed, nothing sent

  put(d.screen, 5, 10, "x"_cp, 0x07);
  out = d.render();
  term.feed(out);
  EXPECT_LT(out.size(), 60u);
  EXPECT_EQ(term.row(10), "    x");
}

TEST(Renderer, FortyColumnModeUsesTwoTerminalColumnsPerCell) {
  Drawing d(mode40x25);
  put(d.screen, 13, 5, " ╔═╤═╗ A░"_cp, 0x09);
  Emulator term;
  // Cell 13 starts after 12 * 2 = 24 terminal columns. Lines are carried on into the second column
  // and the shade is doubled, while a letter gets a blank beside it.
  term.feed(d.render());
  EXPECT_EQ(term.row(5), std::string(24, ' ') + "  ╔═══╤═══╗   A ░░");
}

TEST(Renderer, PaletteChangesRecolourEveryCellOfThatColour) {
  Drawing d(mode40x25);
  put(d.screen, 1, 1, "ab"_cp, 0x0B);
  d.render();
  d.vga.colourTable[d.vga.paletteRegisters[11]] = Rgb{63, 0, 0};
  // This emulator never saw the first output, so the letters are red only if the second one draws
  // them again, though no cell of the screen changed.
  Emulator term;
  term.feed(d.render());
  EXPECT_EQ(term.foreground(1, 1), (Rgb8{255, 0, 0}));
  EXPECT_EQ(term.foreground(3, 1), (Rgb8{255, 0, 0}));
}

TEST(Renderer, WithoutTruecolorPicksTheNearestOf256Colours) {
  EXPECT_EQ(nearestXtermColour(Rgb8{255, 0, 0}), 196);
  EXPECT_EQ(nearestXtermColour(Rgb8{0, 0, 0}), 16);
  EXPECT_EQ(nearestXtermColour(Rgb8{128, 128, 128}), 244);
  Drawing d(mode80x25);
  put(d.screen, 1, 1, "a"_cp, 0x0C);
  // Set before the first render, so that no output with 24-bit colours comes first.
  d.target.truecolor = false;
  std::string out = d.render();
  EXPECT_NE(out.find("38;5;"), std::string::npos);
  EXPECT_EQ(out.find("38;2;"), std::string::npos);
}

}  // namespace
