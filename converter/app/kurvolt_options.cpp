/*
 * Sorts the command line into options and file names, and answers the requests that need no
 * conversion. readOptions only records what it finds and prints nothing; answerOptionRequest later
 * writes the text and gives the exit code, so the caller decides by request whether to convert at
 * all.
 */
#include "kurvolt_options.h"

#include "console/console.h"

namespace converter {

using namespace console::literals;

namespace {

constexpr std::string_view helpLines[] = {
    "Aufruf: kurvolt [Optionen] [Plotdatei [DXF-Datei]]"_cp,
    ""_cp,
    "Konvertiert eine HPGL-Plotterdatei in eine DXF-Zeichnungsdatei (Millimeter)."_cp,
    "Fehlt ein Dateiname, wird er erfragt; * oder ? öffnen die Dateiauswahl."_cp,
    ""_cp,
    "Optionen:"_cp,
    "  --hpgl2     liest die Plotdatei als HP-GL/2: Maßstab (SC, IP, IR), Drehung"_cp,
    "              (RO), relative Koordinaten, Dezimalzahlen, Beschriftungen als"_cp,
    "              Texte, Bögen, Kreise, Rechtecke, Polygone, PE; je Stift ein"_cp,
    "              Layer PEN1, PEN2, ... mit eigener Farbe"_cp,
    "  -h, --help  zeigt diese Hilfe"_cp,
    "  --version   zeigt die Versionsnummer"_cp,
    "  --          alle weiteren Wörter sind Dateinamen"_cp,
    ""_cp,
    "Ohne --hpgl2 gilt die klassische Lesart (ganze Zahlen, ein Layer DXF)."_cp,
    ""_cp,
    "Exit-Status: 0 nach einer Umwandlung (auch nach Abbruch mit ESC); 1, wenn"_cp,
    "keine Datei gewählt wurde, eine Datei nicht geöffnet oder angelegt werden"_cp,
    "konnte oder eine Option unbekannt ist."_cp,
};

bool isOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

}  // namespace

KurvoltOptions readOptions(const std::vector<std::string>& words) {
  KurvoltOptions options;
  bool namesOnly = false;
  for (const std::string& word : words) {
    // namesOnly is tested first, so after "--" even a second "--" or "--help" is a file name.
    if (namesOnly || !isOption(word)) {
      options.fileArguments.push_back(word);
    } else if (word == "--") {
      namesOnly = true;
    } else if (word == "--hpgl2") {
      options.hpgl2 = true;
    } else if (word == "--help" || word == "-h") {
      // The first of help and version wins, because a later one no longer finds convert here.
      if (options.request == OptionRequest::convert) options.request = OptionRequest::help;
    } else if (word == "--version") {
      if (options.request == OptionRequest::convert) options.request = OptionRequest::version;
    } else if (options.request != OptionRequest::unknownOption) {
      // An unknown option overrides help and version: "--help --foo" is refused. Only the first
      // unknown word is kept for the message.
      options.request = OptionRequest::unknownOption;
      options.unknownOption = word;
    }
  }
  return options;
}

int answerOptionRequest(console::Console& con, const KurvoltOptions& options) {
  switch (options.request) {
    case OptionRequest::help:
      for (std::string_view line : helpLines) console::writeLine(con, line);
      return 0;
    case OptionRequest::version:
      console::write(con, "KURVOLT Version ");
      console::writeLine(con, kurvoltVersion);
      return 0;
    case OptionRequest::unknownOption:
    // convert has nothing to answer, and runKurvolt does not call this function for it.
    case OptionRequest::convert:
      break;
  }
  console::write(con, "kurvolt: unbekannte Option "_cp);
  // The word comes from the command line as the system spells it and needs converting for the
  // screen, unlike the literals marked _cp.
  console::writeLine(con, console::utf8ToCp437(options.unknownOption));
  console::writeLine(con, "Hilfe mit: kurvolt --help"_cp);
  return 1;
}

}  // namespace converter
