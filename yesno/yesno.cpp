#include "yesno/yesno.h"

#include <string_view>

#include "console/console.h"
#include "support/ascii.h"

namespace yesno {

namespace {

using namespace console::literals;

constexpr std::string_view prompt = "(J/N)? "_cp;

// Leading blanks of a help line, then its text.
struct HelpLine {
  int blanks;
  std::string_view text;
};

constexpr HelpLine helpScreen[] = {
    {33, "KWELLO.EXE"_cp},
    {33, "----------"_cp},
    {25, "Hilfsprogramm der KLAXE-Programmsammlung"_cp},
    {0, ""_cp},
    {0, "Funktion:    Das Programm ist ein Utility zur Verwendung in Batch-Dateien."_cp},
    {13, "Es liefert nach Ausgabe eines Fragetextes und Entgegennahme"_cp},
    {13, "der Tasten \"J\" oder \"N\" das Errorlevel 1 oder 0 zurück."_cp},
    {0, ""_cp},
    {0, "Syntax:      KWELLO <beliebiger Fragetext>"_cp},
    {0, ""_cp},
    {0, "Beispiel:    Der Aufruf"_cp},
    {26, "KWELLO Wollen Sie xyz laufen lassen"_cp},
    {13, "führt zu der Ausgabe"_cp},
    {26, "Wollen Sie xyz laufen lassen (J/N)?"_cp},
    {13, "Nur die Tasten \"J\" und \"N\" werden nun angenommen."_cp},
    {13, "Bei \"J\" ist Errorlevel=1 und bei \"N\" ist es 0."_cp},
    {0, ""_cp},
};

void showHelpScreen(console::Console& con) {
  console::clrScr(con);
  for (const HelpLine& line : helpScreen) {
    console::write(con, std::string(static_cast<std::size_t>(line.blanks), ' '));
    console::writeLine(con, line.text);
  }
}

// Every code counts on its own, so the second code of an extended key can answer
// (Alt+F3 and Alt+F7 send the codes of j and n). With no one left to answer, the answer is N.
char readAnswerKey(console::Console& con) {
  for (;;) {
    if (console::inputEnded(con)) return 'N';
    char answer = static_cast<char>(support::asciiUpper(console::readKey(con)));
    if (answer == 'J' || answer == 'N') return answer;
  }
}

}  // namespace

int runYesNo(console::Console& con) {
  const auto& words = console::commandWords(con);
  if (words.empty()) {
    showHelpScreen(con);
    return 0;
  }
  for (const std::string& word : words) {
    console::write(con, console::utf8ToCp437(word));
    console::write(con, " "_cp);
  }
  console::write(con, prompt);
  char answer = readAnswerKey(con);
  console::writeLine(con, answer == 'J' ? "Ja"_cp : "Nein"_cp);
  return answer == 'J' ? 1 : 0;
}

}  // namespace yesno
