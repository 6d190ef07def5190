#include "game/screens/best_list.h"

#include "console/console.h"
#include "game/rules/game_services.h"
#include "game/rules/game_state.h"
#include "game/screens/best_list_file.h"
#include "game/screens/best_list_table.h"

namespace game {

using namespace console::literals;

namespace {

BestList bestList = defaultBestList();
std::string pathForTests;

// Built each time the file is opened: beside the program, or in the user's data folder.
std::string bestListFileName() {
  const std::string beside =
      pathForTests.empty() ? bestListPathBesideProgram(console::programPath()) : pathForTests;
  return bestListPlace(beside);
}

void writeEntryLine(int number, const BestListEntry& entry) {
  const std::string_view name = entryName(entry);
  console::writeInt(number, 6);
  console::write(std::string(20 - name.size(), ' '));
  console::write(name);
  console::writeInt(entry.score, 8);
  console::lineEnd();
}

void showBestList() {
  console::clrScr();
  console::textColor(gameState.colorFrame);
  console::gotoXY(1, 1);
  console::write("╔═══════KLAXENBÜRGEL-BESTENLISTE═══════╗"_cp);
  for (int number = 1; number <= bestListLength; ++number) {
    console::textColor(number % 2 == 1 ? gameState.colorRubin : gameState.colorGold);
    console::gotoXY(1, number + 2);
    writeEntryLine(number, bestList[static_cast<std::size_t>(number - 1)]);
  }
  // The bottom line goes to row 24 and is pushed down to row 25, since writing the last cell of the
  // screen would scroll it.
  console::textColor(gameState.colorFrame);
  console::gotoXY(1, 24);
  console::write("╚══════════════════════════════[ENTER]═╝"_cp);
  console::gotoXY(1, 24);
  console::insLine();
  for (int row = 2; row <= 24; ++row) {
    console::gotoXY(1, row);
    console::write("║"_cp);
    console::gotoXY(40, row);
    console::write("║"_cp);
  }
}

void waitForAnyKey(int driftingColour) {
  while (!console::keyPressed()) driftPaletteEntry(driftingColour);
  do console::readKey();
  while (console::keyPressed() && !console::inputEnded());
}

}  // namespace

void setBestListPath(const std::string& path) { pathForTests = path; }

std::int32_t readBestScore() {
  if (!readBestListFile(bestListFileName(), bestList)) return 0;
  return bestList[0].score;
}

void updateBestList(const std::string& name1, const std::string& name2, std::int32_t score1, std::int32_t score2) {
  const std::string path = bestListFileName();
  const int lock = lockBestList(path);
  if (!readBestListFile(path, bestList)) bestList = defaultBestList();
  enterPlayer(bestList, name1, score1);
  enterPlayer(bestList, name2, score2);
  const bool saved = writeBestListFile(path, bestList);
  unlockBestList(path, lock);
  if (!saved) return;
  showBestList();
  waitForAnyKey(gameState.colorFrame);
}

}  // namespace game
