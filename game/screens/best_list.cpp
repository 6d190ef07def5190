/*
 * Merges both players' totals into the stored list of best scores and draws the result. Each entry
 * point works out the path and reads the file anew, so no list is kept between calls. An update
 * holds the lock from before the read until after the write, so that another run using the same
 * lock cannot save in between and have its entries lost. Drawing and waiting for a key come after
 * the unlock, so a player who lingers holds nobody up.
 */
#include "game/screens/best_list.h"

#include "game/play/palette.h"
#include "game/storage/best_list_file.h"

namespace game {

using namespace console::literals;

namespace {

// Built each time the file is opened: beside the program, or in the user's data folder.
std::string bestListFileName(Game& g) {
  const std::string beside =
      g.bestListPath.empty() ? bestListPathBesideProgram(console::programPath(g.con)) : g.bestListPath;
  return bestListPlace(beside);
}

// Right-aligns the name in 20 columns: one of 5 characters follows 15 blanks. The name must not
// exceed 20 characters, since the unsigned subtraction would wrap to a huge count.
void writeEntryLine(console::Console& con, int number, const BestListEntry& entry) {
  const std::string_view name = entryName(entry);
  console::writeInt(con, number, 6);
  console::write(con, std::string(20 - name.size(), ' '));
  console::write(con, name);
  console::writeInt(con, entry.score, 8);
  console::lineEnd(con);
}

void showBestList(Game& g, const BestList& bestList) {
  console::clrScr(g.con);
  console::textColor(g.con, g.state.colorFrame);
  console::gotoXY(g.con, 1, 1);
  console::write(g.con, "╔═══════KLAXENBÜRGEL-BESTENLISTE═══════╗"_cp);
  for (int number = 1; number <= bestListLength; ++number) {
    console::textColor(g.con, number % 2 == 1 ? g.state.colorRubin : g.state.colorGold);
    console::gotoXY(g.con, 1, number + 2);
    writeEntryLine(g.con, number, bestList[static_cast<std::size_t>(number - 1)]);
  }
  // The bottom line goes to row 24 and is pushed down to row 25, since writing the last cell of the
  // screen would scroll it.
  console::textColor(g.con, g.state.colorFrame);
  console::gotoXY(g.con, 1, 24);
  console::write(g.con, "╚══════════════════════════════[ENTER]═╝"_cp);
  console::gotoXY(g.con, 1, 24);
  console::insLine(g.con);
  // The sides come last: the inserted line leaves row 24 blank, and this loop closes the frame
  // there too.
  for (int row = 2; row <= 24; ++row) {
    console::gotoXY(g.con, 1, row);
    console::write(g.con, "║"_cp);
    console::gotoXY(g.con, 40, row);
    console::write(g.con, "║"_cp);
  }
}

void waitForAnyKey(Game& g, int driftingColour) {
  while (!console::keyPressed(g.con)) driftPaletteEntry(g, driftingColour);
  // Takes every code already waiting, so a key that sends two codes leaves none behind.
  do console::readKey(g.con);
  while (console::keyPressed(g.con) && !console::inputEnded(g.con));
}

}  // namespace

std::int32_t readBestScore(Game& g) {
  BestList bestList;
  if (!readBestListFile(bestListFileName(g), bestList)) return 0;
  return bestList[0].score;
}

void updateBestList(Game& g, const std::string& name1, const std::string& name2, std::int32_t score1,
                    std::int32_t score2) {
  const std::string path = bestListFileName(g);
  const int lock = lockBestList(path);
  BestList bestList;
  // A missing or incomplete file is no error: the list starts from the defaults and the write
  // below creates it.
  if (!readBestListFile(path, bestList)) bestList = defaultBestList();
  enterPlayer(bestList, name1, score1);
  enterPlayer(bestList, name2, score2);
  const bool saved = writeBestListFile(path, bestList);
  unlockBestList(path, lock);
  if (!saved) return;
  showBestList(g, bestList);
  waitForAnyKey(g, g.state.colorFrame);
}

}  // namespace game
