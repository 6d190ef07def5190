// Reading the emulated screen and the terminal state the program leaves behind.

#include <cstdio>
#include <initializer_list>

#include "tests/pty/dec_private_modes.h"
#include "tests/pty/pty_terminal_impl.h"

namespace ptytest {
namespace {

// libvterm marks the right half of a wide glyph with this code point.
constexpr uint32_t kWideContinuation = 0xffffffffu;

// Splits the code point into 6-bit groups behind a lead byte chosen by range: U+2588 takes the
// three-byte branch and gives E2 96 88. The value is taken as it comes, so glyphOf filters out the
// wide-glyph marker first.
void appendUtf8(std::string& out, uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xc0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3f));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xe0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code_point & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code_point & 0x3f));
  }
}

std::string glyphOf(const VTermScreenCell& cell) {
  // The right half adds nothing, so rowText lists a wide glyph once although it covers two
  // columns.
  if (cell.chars[0] == kWideContinuation) return "";
  // An empty cell reads as a blank, which keeps later text in its column and lets rowText trim the
  // row's end.
  if (cell.chars[0] == 0) return " ";
  std::string glyph;
  // Combining marks follow the base character in the same cell. A full array has no closing zero,
  // hence the bound on i.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) appendUtf8(glyph, cell.chars[i]);
  return glyph;
}

// Default-ness and the palette index must be read before the conversion clears them.
Rgb resolveColour(const VTermScreen* screen, VTermColor colour, bool& is_default, int& index, bool foreground) {
  is_default = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour);
  // -1 stands for both a default colour and a direct RGB one; only a palette colour has an index.
  index = (!is_default && VTERM_COLOR_IS_INDEXED(&colour)) ? colour.indexed.idx : -1;
  // The colour was passed by value, so the conversion changes this copy and not the caller's cell.
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

// Returns one line without a newline, empty when all compared fields are equal. restoreReport
// takes that emptiness as its verdict, and problems() relies on the single line.
std::string describeTermiosChange(const termios& before, const termios& after) {
  std::string change;
  auto compare = [&](const char* name, unsigned long old_value, unsigned long new_value) {
    if (old_value == new_value) return;
    // Room for the longest entry: ", " and "c_cc[31]" with two 16-digit values come to
    // 2+8+3+16+6+16 = 51 characters.
    char line[96];
    std::snprintf(line, sizeof line, "%s%s 0x%lx -> 0x%lx", change.empty() ? "" : ", ", name, old_value, new_value);
    change += line;
  };
  compare("c_iflag", before.c_iflag, after.c_iflag);
  compare("c_oflag", before.c_oflag, after.c_oflag);
  compare("c_cflag", before.c_cflag, after.c_cflag);
  compare("c_lflag", before.c_lflag, after.c_lflag);
  compare("ispeed", cfgetispeed(&before), cfgetispeed(&after));
  compare("ospeed", cfgetospeed(&before), cfgetospeed(&after));
  for (int i = 0; i < NCCS; ++i) {
    std::string name = "c_cc[" + std::to_string(i) + "]";
    compare(name.c_str(), before.c_cc[i], after.c_cc[i]);
  }
  return change;
}

// Looks at the pen, the attributes the next printed character would get, not at cells already
// drawn. Coloured text on the screen is therefore fine as long as the program reset its attributes
// afterwards.
bool penIsReset(const VTermState* state) {
  VTermValue value{};
  for (VTermAttr flag : {VTERM_ATTR_BOLD, VTERM_ATTR_ITALIC, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE, VTERM_ATTR_STRIKE}) {
    vterm_state_get_penattr(state, flag, &value);
    if (value.boolean) return false;
  }
  // VTermValue is a union, so these attributes need their own loop: underline style and font are
  // numbers, not booleans, and 0 is the reset value of both.
  for (VTermAttr number : {VTERM_ATTR_UNDERLINE, VTERM_ATTR_FONT}) {
    vterm_state_get_penattr(state, number, &value);
    if (value.number != 0) return false;
  }
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  // Only the default flag counts; a colour set explicitly to the same RGB as the default is still
  // a change.
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  return VTERM_COLOR_IS_DEFAULT_BG(&value.color);
}

// A mode the program never touched is missing from the map and counts as off.
bool anyModeOn(const std::map<int, bool>& modes, std::initializer_list<int> numbers) {
  for (int number : numbers) {
    auto found = modes.find(number);
    if (found != modes.end() && found->second) return true;
  }
  return false;
}

}  // namespace

// Positions are 1-based, as in terminal escape sequences. The size is asked of the emulator on
// each call, so the limits follow a resize, and without an emulator no position is valid.
bool PtyTerminal::Impl::validPosition(int column, int row) const {
  if (vt == nullptr) return false;
  int row_count = 0, column_count = 0;
  vterm_get_size(vt, &row_count, &column_count);
  return column >= 1 && column <= column_count && row >= 1 && row <= row_count;
}

CellView PtyTerminal::Impl::readCell(int column, int row) const {
  CellView view;
  // Outside the screen the caller gets an untouched CellView instead of an error.
  if (!validPosition(column, row)) return view;
  VTermScreenCell cell{};
  // VTermPos is zero-based with the row first: column 5, row 2 becomes {1, 4}.
  vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
  view.glyph = glyphOf(cell);
  view.width = cell.width;
  view.foreground = resolveColour(screen, cell.fg, view.foregroundIsDefault, view.foregroundIndex, true);
  view.background = resolveColour(screen, cell.bg, view.backgroundIsDefault, view.backgroundIndex, false);
  view.bold = cell.attrs.bold;
  view.underline = cell.attrs.underline != VTERM_UNDERLINE_OFF;
  view.blink = cell.attrs.blink;
  view.reverse = cell.attrs.reverse;
  return view;
}

std::string PtyTerminal::Impl::rowText(int row, bool trim) const {
  std::string text;
  // validPosition ends the loop after the last column, so a row outside the screen gives an empty
  // string.
  for (int column = 1; validPosition(column, row); ++column) text += readCell(column, row).glyph;
  // On an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, which erases the
  // whole text.
  if (trim) text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int PtyTerminal::columns() const {
  int row_count = 0, column_count = 0;
  if (impl_->vt != nullptr) vterm_get_size(impl_->vt, &row_count, &column_count);
  return column_count;
}

int PtyTerminal::rows() const {
  int row_count = 0, column_count = 0;
  if (impl_->vt != nullptr) vterm_get_size(impl_->vt, &row_count, &column_count);
  return row_count;
}

std::string PtyTerminal::row(int row) const { return impl_->rowText(row, true); }

// Newlines stand between rows only, so 25 rows always hold 24 newlines, blank rows included.
std::string PtyTerminal::screenText() const {
  std::string text;
  for (int r = 1; r <= rows(); ++r) text += (r > 1 ? "\n" : "") + row(r);
  return text;
}

std::string PtyTerminal::screenDump() const {
  std::string dump = "screen " + std::to_string(columns()) + "x" + std::to_string(rows()) + ", cursor at (" +
                     std::to_string(cursorColumn()) + ", " + std::to_string(cursorRow()) + ")" +
                     (cursorVisible() ? "" : " hidden") + (altScreenActive() ? ", alternate screen" : "") + "\n";
  for (int r = 1; r <= rows(); ++r) {
    char number[16];
    std::snprintf(number, sizeof number, "%2d|", r);
    dump += number + row(r) + "\n";
  }
  return dump;
}

CellView PtyTerminal::cell(int column, int row) const { return impl_->readCell(column, row); }

int PtyTerminal::cursorColumn() const {
  // 0 can't be a real position, since columns count from 1.
  if (impl_->state == nullptr) return 0;
  VTermPos position{};
  vterm_state_get_cursorpos(impl_->state, &position);
  return position.col + 1;
}

int PtyTerminal::cursorRow() const {
  if (impl_->state == nullptr) return 0;
  VTermPos position{};
  vterm_state_get_cursorpos(impl_->state, &position);
  return position.row + 1;
}

bool PtyTerminal::cursorVisible() const { return impl_->cursorVisible; }
bool PtyTerminal::altScreenActive() const { return impl_->altScreen; }

// Worked out anew from the raw output on each call, not from the emulator's state.
std::map<int, bool> PtyTerminal::decPrivateModes() const { return lastDecPrivateModes(impl_->raw); }

RestoreReport PtyTerminal::restoreReport() const {
  RestoreReport report;
  termios now{};
  // The settings are read through the slave side and compared with those stored in initialTermios.
  if (impl_->child.slaveFd >= 0 && tcgetattr(impl_->child.slaveFd, &now) == 0)
    report.termiosChange = describeTermiosChange(impl_->child.initialTermios, now);
  // Settings that could not be read leave the text empty too and so count as restored.
  report.termiosRestored = report.termiosChange.empty();
  std::map<int, bool> modes = decPrivateModes();
  report.altScreenOff = !impl_->altScreen;
  report.cursorVisible = impl_->cursorVisible;
  // Both sources must agree: the emulator's mouse property tells whether reporting is on, while
  // the mode list also catches an encoding such as 1006 left on by itself.
  report.mouseReportingOff =
      impl_->mouseMode == VTERM_PROP_MOUSE_NONE && !anyModeOn(modes, {9, 1000, 1002, 1003, 1005, 1006, 1015});
  report.focusReportingOff = !anyModeOn(modes, {1004});
  report.bracketedPasteUnchanged = !anyModeOn(modes, {2004});
  report.sgrReset = impl_->state == nullptr || penIsReset(impl_->state);
  return report;
}

// Derived from problems(), so the verdict and the explanation can't disagree.
bool RestoreReport::ok() const { return problems().empty(); }

std::string RestoreReport::problems() const {
  std::string text;
  if (!termiosRestored) text += "termios changed: " + termiosChange + "\n";
  if (!altScreenOff) text += "alternate screen still active\n";
  if (!cursorVisible) text += "cursor left hidden\n";
  if (!mouseReportingOff) text += "mouse reporting left on\n";
  if (!focusReportingOff) text += "focus reporting left on\n";
  if (!bracketedPasteUnchanged) text += "bracketed paste left on\n";
  if (!sgrReset) text += "SGR attributes not reset\n";
  return text;
}

}  // namespace ptytest
