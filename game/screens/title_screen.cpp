#include "game/screens/title_screen.h"

#include <array>
#include <string>

#include "console/console.h"
#include "game/screens/advert_texts.h"

namespace game {

using namespace console::literals;

namespace {

// Rows 1 to 21; our address follows on rows 22 to 24. The rules need 80 columns.
constexpr std::array<std::string_view, 21> titleLines = {
    "                                Klaxenbürgel"_cp,
    ""_cp,
    "         Ein Spiel um Kettenreaktionen für zwei Spieler, Mensch oder PC."_cp,
    "               Programm, Bild und Ton: Zwickelbrot-Soft, Knobelheim"_cp,
    ""_cp,
    "   Das Spielbrett hat 36 Felder. Wer am Zug ist, setzt einen neuen Stein"_cp,
    " auf ein freies Feld oder auf ein Feld, das ihm schon gehört. Liegen auf"_cp,
    " einem Feld genug Steine, so verlassen sie es und verteilen sich auf die"_cp,
    " Nachbarfelder; Steine, die dort schon lagen, gehen dabei an den Spieler"_cp,
    " über, der gerade am Zug ist. Gewonnen hat, wer alle Steine auf dem Brett"_cp,
    " in seinen Besitz bringt."_cp,
    ""_cp,
    "   Wie viele Steine ein Feld braucht, bevor sie sich verteilen, hängt von"_cp,
    " der Zahl seiner Nachbarfelder ab: auf den vier Eckfeldern sind es zwei,"_cp,
    " auf den übrigen Randfeldern drei und auf allen Feldern im Inneren vier."_cp,
    ""_cp,
    "   Sobald mehr als 50 Steine auf dem Brett versammelt sind, gibt es Bonus-"_cp,
    " punkte, und zwar um so mehr, je voller das Brett wird."_cp,
    ""_cp,
    "      Freie Software: Kopieren und Weitergeben ist ausdrücklich erwünscht."_cp,
    ""_cp,
};

}  // namespace

void showTitleScreen(Game& g) {
  // The colours found at start are still in force: none is chosen here.
  console::clrScr(g.con);
  for (std::string_view line : titleLines) console::writeLine(g.con, line);
  for (std::string_view line : makerAddress) {
    console::write(g.con, std::string(addressEndColumn - line.size(), ' '));
    console::writeLine(g.con, line);
  }
  if (console::readKey(g.con) == console::keyEscape) endRun();
  // The second code of a function or cursor key must not reach the name input.
  console::discardTypedAheadKeys(g.con);
}

}  // namespace game
