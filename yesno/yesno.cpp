#include "yesno/yesno.h"

#include <string_view>

#include "console/console.h"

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

void showHelpScreen() {
  console::clrScr();
  for (const HelpLine& line : helpScreen) {
    console::write(std::string(static_cast<std::size_t>(line.blanks), ' '));
    console::writeLine(line.text);
  }
}

char upperCase(std::uint8_t code) {
  return static_cast<char>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
}

// Every code counts on its own, so the second code of an extended key can answer
// (Alt+F3 and Alt+F7 send the codes of j and n). With no one left to answer, the answer is N.
char readAnswerKey() {
  for (;;) {
    if (console::inputEnded()) return 'N';
    char answer = upperCase(console::readKey());
    if (answer == 'J' || answer == 'N') return answer;
  }
}

}  // namespace

int runYesNo() {
  const auto& words = console::commandWords();
  if (words.empty()) {
    showHelpScreen();
    return 0;
  }
  for (const std::string& word : words) {
    console::write(console::utf8ToCp437(word));
    console::write(" "_cp);
  }
  console::write(prompt);
  char answer = readAnswerKey();
  console::writeLine(answer == 'J' ? "Ja"_cp : "Nein"_cp);
  return answer == 'J' ? 1 : 0;
}

}  // namespace yesno
