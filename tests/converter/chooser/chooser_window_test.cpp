// The framed windows under the chooser, the cursor-shape services, and the chooser giving back the
// screen, cursor, colour and current directory it found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chooser_tree.h"
#include "console/console.h"
#include "console/console_state.h"
#include "console/testing/headless.h"
#include "converter/chooser/file_chooser.h"
#include "converter/chooser/framed_window.h"

namespace converter {
namespace {

using namespace console::literals;
namespace headless = console::headless;

// Checks that windows and the file chooser put the machine back as they found it. A test sets up
// the shared console con, usually through fillScreen, takes a headless snapshot, opens and closes
// windows or runs the chooser, and hands both snapshots to expectSameMachineState. con outlives a
// single test, so a test has to install its own key script and set the window, cursor and colour
// it relies on before the first snapshot. The window stack is built anew in each test, so
// open-window counts start from zero.
console::Console con;  // the console of these tests, headless

// A screen where every cell differs from its neighbours, in the whole-screen window.
void fillScreen() {
  // The drawing tests press no keys, so the script is empty. A test that needs keys has to install
  // them after this call.
  headless::install(con, {});
  console::window(con, 1, 1, 80, 25);
  // Characters run from '!' (33) to 33 + 89 = 122, so no cell is blank and a cleared cell always
  // shows. The cell at column 1, row 1 gets 33 + 81 = 114, 'r', with attribute 2. Attributes reach
  // at most 25 + 80 = 105, so the frame colour 0x70 (112) used below never occurs in the
  // background.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      console::writeCell(
          con, column, row,
          {static_cast<std::uint8_t>('!' + (row * 80 + column) % 90), static_cast<std::uint8_t>((row + column) % 128)});
}

// Both end columns are included and trailing blanks stay, so columns 8 to 73 give 66 characters.
// Colours are not part of the text and need their own check.
std::string cellsText(const headless::Snapshot& s, int fromColumn, int toColumn, int row) {
  std::string text;
  for (int column = fromColumn; column <= toColumn; ++column)
    text += static_cast<char>(headless::cellOf(s, column, row).character);
  return text;
}

// EXPECT rather than ASSERT, so one run reports every part that differs. The current directory is
// not part of a snapshot; the chooser test compares it separately.
void expectSameMachineState(const headless::Snapshot& before, const headless::Snapshot& after) {
  // Compared inside EXPECT_TRUE so that a failure prints this one message and not the contents of
  // both screens.
  EXPECT_TRUE(before.cells == after.cells) << "screen cells differ";
  EXPECT_EQ(after.cursorColumn, before.cursorColumn);
  EXPECT_EQ(after.cursorRow, before.cursorRow);
  EXPECT_EQ(after.window.left, before.window.left);
  EXPECT_EQ(after.window.top, before.window.top);
  EXPECT_EQ(after.window.right, before.window.right);
  EXPECT_EQ(after.window.bottom, before.window.bottom);
  EXPECT_EQ(after.attribute, before.attribute);
  EXPECT_EQ(after.cursor.startLine, before.cursor.startLine);
  EXPECT_EQ(after.cursor.endLine, before.cursor.endLine);
}

struct FrameCase {
  const char* name;
  FrameStyle style;
  // The corners stand in the order upper left, upper right, lower left, lower right, and the test
  // takes them by index 2 to 5, one byte for each.
  std::string_view chars;  // horizontal, vertical, four corners
};

// GoogleTest finds this by argument-dependent lookup and shows the name where it would otherwise
// dump the bytes of the struct.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FramedWindowDrawing : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FramedWindowDrawing, DrawsFrameAndTitleAndGivesBackTheCellsUnderIt) {
  WindowStack windows(con);
  fillScreen();
  // The cursor stands below the frame and the colour differs from the frame's 0x70, so a cursor or
  // colour left over from the window would show. Both are set before the snapshot because it is
  // compared with the state after closing.
  console::gotoXY(con, 30, 20);
  console::textAttr(con, 0x07);
  headless::Snapshot before = headless::snapshot(con);
  std::string_view c = GetParam().chars;

  // ASSERT, because none of the following checks means anything without an open window. The
  // rectangle is 66 columns by 10 rows, which leaves an inside of 64 by 8.
  ASSERT_EQ(openFramedWindow(windows, 8, 9, 73, 18, GetParam().style, 0x70, " ... warten ... "_cp), WindowStatus::open);
  headless::Snapshot s = headless::snapshot(con);
  // The title has 16 characters and gets a blank on each side, 18 in all. The 64 columns between
  // the corners leave 46 for the line, 23 on each side: columns 9 to 31 and 50 to 72.
  EXPECT_EQ(cellsText(s, 8, 31, 9), std::string(1, c[2]) + std::string(23, c[0]));
  EXPECT_EQ(cellsText(s, 32, 49, 9), "  ... warten ...  ");
  EXPECT_EQ(cellsText(s, 50, 73, 9), std::string(23, c[0]) + c[3]);
  EXPECT_EQ(cellsText(s, 8, 73, 18), c[4] + std::string(64, c[0]) + c[5]);
  for (int row = 10; row <= 17; ++row) {
    EXPECT_EQ(cellsText(s, 8, 73, row), c[1] + std::string(64, ' ') + c[1]) << "row " << row;
    EXPECT_EQ(headless::cellOf(s, 8, row).attribute, 0x70);
    EXPECT_EQ(headless::cellOf(s, 40, row).attribute, 0x07) << "the inside is cleared in the colour in force";
  }
  EXPECT_EQ(headless::cellOf(s, 73, 18).attribute, 0x70);
  // Cells directly outside the frame, to its left, right and below, must be untouched; a rectangle
  // off by one would hit them.
  EXPECT_EQ(headless::cellOf(s, 7, 9), headless::cellOf(before, 7, 9));
  EXPECT_EQ(headless::cellOf(s, 74, 18), headless::cellOf(before, 74, 18));
  EXPECT_EQ(headless::cellOf(s, 40, 19), headless::cellOf(before, 40, 19));
  // The console's window is now the inside, one cell in from the frame on each side, while the
  // colour in force is still the caller's.
  EXPECT_EQ(s.window.left, 9);
  EXPECT_EQ(s.window.top, 10);
  EXPECT_EQ(s.window.right, 72);
  EXPECT_EQ(s.window.bottom, 17);
  EXPECT_EQ(s.attribute, 0x07);

  EXPECT_TRUE(closeFramedWindow(windows));
  expectSameMachineState(before, headless::snapshot(con));
  // With the stack empty, closing reports false.
  EXPECT_FALSE(closeFramedWindow(windows));
}

// The blank style runs through the same checks: its border cells hold blanks, and only the colour
// 0x70 sets them apart from the inside.
INSTANTIATE_TEST_SUITE_P(Styles, FramedWindowDrawing,
                         ::testing::Values(FrameCase{"Blank", FrameStyle::blank, "      "},
                                           FrameCase{"Single", FrameStyle::single, "─│┌┐└┘"_cp},
                                           FrameCase{"Double", FrameStyle::doubled, "═║╔╗╚╝"_cp}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
  int left, top, right, bottom;
  std::string title;
  WindowStatus status;
};

TEST(FramedWindow, RefusesBadRectanglesAndTitlesTooLongForTheFrame) {
  WindowStack windows(con);
  // A title needs its length plus two blanks within the full width, corners included: 8 + 2 = 10
  // fits columns 1 to 10, 9 + 2 = 11 does not. The smallest window is 3 by 4; 2 columns or 3 rows
  // are refused. The last three rectangles leave the screen at column 81, row 26 and column 0.
  const RefusalCase cases[] = {
      {1, 1, 10, 5, std::string(8, 'T'), WindowStatus::open},  // title and two blanks fill the width
      {1, 1, 10, 5, std::string(9, 'T'), WindowStatus::titleTooLong},
      {1, 1, 80, 25, std::string(81, 'T'), WindowStatus::titleTooLong},
      {1, 1, 3, 4, "", WindowStatus::open},  // the smallest window
      {1, 1, 2, 4, "", WindowStatus::badRectangle},
      {1, 1, 3, 3, "", WindowStatus::badRectangle},
      {70, 1, 81, 5, "", WindowStatus::badRectangle},
      {1, 20, 10, 26, "", WindowStatus::badRectangle},
      {0, 1, 10, 5, "", WindowStatus::badRectangle},
  };
  for (const RefusalCase& c : cases) {
    // Refilled for each case, so that none depends on what the one before left on the screen.
    fillScreen();
    headless::Snapshot before = headless::snapshot(con);
    WindowStatus status =
        openFramedWindow(windows, c.left, c.top, c.right, c.bottom, FrameStyle::single, 0x70, c.title);
    EXPECT_EQ(status, c.status) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    if (status == WindowStatus::open) {
      EXPECT_TRUE(closeFramedWindow(windows));
    } else {
      // A refusal must come before anything is drawn or moved.
      expectSameMachineState(before, headless::snapshot(con));
    }
    // Holds on both paths: a refused window must not stay on the stack, and an opened one has just
    // been closed.
    EXPECT_EQ(openWindowCount(windows), 0);
  }
}

TEST(FramedWindow, ClosesNewestFirstBackToEachWindowsInside) {
  WindowStack windows(con);
  fillScreen();
  // A window smaller than the screen and a cursor away from its corner, so that going back to the
  // whole screen instead of the saved state would fail.
  console::window(con, 2, 2, 60, 20);
  console::gotoXY(con, 5, 6);
  headless::Snapshot original = headless::snapshot(con);
  ASSERT_EQ(openFramedWindow(windows, 5, 5, 40, 15, FrameStyle::doubled, 0x1F, "A"), WindowStatus::open);
  // Moved after opening, so closing the second window has to bring back the cursor as it stood
  // when that window opened, not the one the first window began with.
  console::gotoXY(con, 3, 4);
  headless::Snapshot withFirst = headless::snapshot(con);
  // Overlaps the first window in columns 30 to 40 and rows 10 to 15. The cells saved for it
  // therefore include part of the first window, which is why the newest has to close first.
  ASSERT_EQ(openFramedWindow(windows, 30, 10, 70, 20, FrameStyle::single, 0, "B"), WindowStatus::open);
  EXPECT_EQ(openWindowCount(windows), 2);

  EXPECT_TRUE(closeFramedWindow(windows));
  expectSameMachineState(withFirst, headless::snapshot(con));
  EXPECT_TRUE(closeFramedWindow(windows));
  expectSameMachineState(original, headless::snapshot(con));
  EXPECT_FALSE(closeFramedWindow(windows));
}

TEST(CursorShapeServices, HideKeepsTheRememberedShapeForRestore) {
  WindowStack windows(con);
  headless::install(con, {});
  setAndRememberCursorShape(windows, {3, 5});
  EXPECT_EQ(console::cursorShape(con).startLine, 3);
  // Hiding sets the shape to 0x20, 0 without remembering it. If it did remember it, the restore
  // below would bring back the hidden shape instead of 3, 5.
  hideCursor(windows);
  EXPECT_EQ(console::cursorShape(con).startLine, 0x20);
  EXPECT_EQ(console::cursorShape(con).endLine, 0);
  restoreCursorShape(windows);
  EXPECT_EQ(console::cursorShape(con).startLine, 3);
  EXPECT_EQ(console::cursorShape(con).endLine, 5);
}

// ---- the chooser leaves everything as it found it ---------------------------------------------

struct RestoreCase {
  const char* name;
  std::string pattern;
  // A script may run out before the chooser is done; the InputEnds case expects that to end it
  // with nothing chosen.
  headless::Script keys;
  std::string chosen;  // relative to the fixture tree, empty for nothing chosen
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class ChooserRestores : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(ChooserRestores, ScreenCursorColourAndCurrentDirectory) {
  WindowStack windows(con);
  testing::CurrentDirectory inTree(testing::chooserTree().root);
  fillScreen();
  // Has to follow fillScreen, which installs an empty script. The window, cursor, colour and shape
  // set next are all unusual, so a chooser that merely went back to defaults would be caught.
  headless::install(con, GetParam().keys);
  console::window(con, 5, 3, 70, 22);
  console::gotoXY(con, 7, 4);
  console::textAttr(con, 0x1E);
  setAndRememberCursorShape(windows, {2, 9});
  headless::Snapshot before = headless::snapshot(con);

  std::string chosen = chooseFile(windows, GetParam().pattern);

  expectSameMachineState(before, headless::snapshot(con));
  // Comparing text works because the tree's root is a canonical path; a temporary directory
  // reached through a symbolic link would otherwise give two spellings.
  EXPECT_EQ(std::filesystem::current_path().string(), testing::chooserTree().root);
  EXPECT_EQ(openWindowCount(windows), 0);
  // A choice comes back as an absolute path, even for a relative pattern: "sub/inner.plt" is
  // expected as the root, a slash and that name.
  EXPECT_EQ(chosen, GetParam().chosen.empty() ? "" : testing::chooserTree().root + "/" + GetParam().chosen);
}

// Codes above 0xFF stand for extended keys: 0x100 is taken off and the rest goes in as a scan
// code. Lower codes go in as plain keys.
headless::Script keys(std::initializer_list<int> codes) {
  headless::Script script;
  for (int code : codes)
    code > 0xFF ? script.extended(static_cast<std::uint8_t>(code - 0x100))
                : script.key(static_cast<std::uint8_t>(code));
  return script;
}
// The added 0x100 keeps scan codes apart from plain key codes of the same value, so both fit in
// one list.
constexpr int down = 0x100 + console::scanDown, right = 0x100 + console::scanRight;
constexpr int enter = console::keyEnter, escape = console::keyEscape;

// Patterns are relative to the tree's root, which the test makes current. Beta is empty, so its
// list has just the parent entry, and a directory that does not exist must give nothing even when
// enter is pressed. WalkUpAndGiveUp changes directory inside the chooser before escape.
INSTANTIATE_TEST_SUITE_P(Paths, ChooserRestores,
                         ::testing::Values(RestoreCase{"Escape", "*.PLT", keys({escape}), ""},
                                           RestoreCase{"InputEnds", "*.PLT", keys({}), ""},
                                           RestoreCase{"WalkUpAndGiveUp", "sub/*.PLT", keys({enter, escape}), ""},
                                           RestoreCase{"ChooseInASubdirectory", "sub/*", keys({right, enter}),
                                                       "sub/inner.plt"},
                                           RestoreCase{"ChooseInTheStartDirectory", "*.plt",
                                                       keys({down, down, down, right, enter}), "alpha.plt"},
                                           RestoreCase{"NoSuchDirectory", "nowhere/*.PLT", keys({enter}), ""},
                                           RestoreCase{"OnlyTheParentEntry", "Beta/*.PLT", keys({escape}), ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace converter
