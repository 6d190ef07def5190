/*
 * Holds the German texts of the advertisement page as constant tables: one array of lines per
 * page, a table of all pages, the ordering line and the address. showAdvertPage picks one page at
 * random, writes its entries one per row and adds the ordering line and address below. Line
 * breaks, margins and indents are part of the strings, because the writer adds none to a page. The
 * _cp suffix turns each literal into CP437, where an umlaut or frame character is one byte, so a
 * string's size equals its width on the screen.
 */
#include "game/screens/advert_texts.h"

#include "console/core/cp437.h"

namespace game {

using namespace console::literals;

// All three lines are padded to 16 characters. Each is right-aligned by its size, so equal lengths
// make the block start in one column, and the spaces around the middle line set its place within
// the block. No line may be longer than addressEndColumn, since the padding is an unsigned
// subtraction.
const std::array<std::string_view, 3> makerAddress = {
    "Zwickelbrot-Soft"_cp,
    " Postfach 4711  "_cp,
    "00000 Knobelheim"_cp,
};

// Ends in a colon because the address follows it, after one blank row.
const std::string_view advertInformationLine =
    " Alle Programme gibt es gegen frankierten Rückumschlag und leere Diskette bei:"_cp;

namespace {

// Twelve lines. The caller adds six rows, namely two blank ones, the ordering line and three of
// address, so this page takes 18 rows and stays on a 25-row screen; a longer text has to leave
// room for those six.
constexpr std::string_view kurvoltPage[] = {
    " Kennen Sie schon KURVOLT, den Wandler von HPGL-Plotdateien nach DXF?"_cp,
    ""_cp,
    "   Ihr Zeichenprogramm gibt nur für den Plotter aus, Ihr CAD-Programm liest"_cp,
    " aber nur DXF? KURVOLT liest die Plotdatei und schreibt daraus eine fertige"_cp,
    " DXF-Zeichnung: Linienzüge werden Polylinien, Kreise bleiben Kreise, und aus"_cp,
    " den Plottereinheiten werden Millimeter."_cp,
    ""_cp,
    "   Die Dateinamen geben Sie auf der Kommandozeile an, oder Sie wählen die"_cp,
    " Plotdatei mit den Pfeiltasten aus einer Liste. Während der Umwandlung zeigt"_cp,
    " KURVOLT, wie weit es ist, und am Ende eine kleine Statistik."_cp,
    ""_cp,
    "   KURVOLT ist klein und flink und hat bisher noch jede Plotdatei verdaut."_cp,
};

constexpr std::string_view kwelloPage[] = {
    " Wie stellen Ihre Stapeldateien eigentlich Fragen? Mit KWELLO!"_cp,
    ""_cp,
    "   KWELLO schreibt die Frage, die Sie hinter seinen Namen setzen, auf den"_cp,
    " Bildschirm und wartet, bis der Anwender J oder N drückt. Alle anderen Tasten"_cp,
    " überhört es geduldig."_cp,
    ""_cp,
    "   Die Antwort kommt als ERRORLEVEL zurück: 1 für Ja, 0 für Nein. So fragt"_cp,
    " Ihre AUTOEXEC.BAT morgens, ob heute Datensicherung ist, und verzweigt je"_cp,
    " nach Antwort."_cp,
    ""_cp,
    "   KWELLO ist kaum größer als diese Seite und kostet keinen Pfennig."_cp,
};

constexpr std::string_view kartolinPage[] = {
    " Suchen Sie Adressen immer noch auf Zetteln? Kennen Sie schon KARTOLIN?"_cp,
    ""_cp,
    "   KARTOLIN ist der Karteikasten für Ihren PC: Adressen, Telefonnummern,"_cp,
    " Geburtstage und Notizen, jede Karte auf einen Blick und in Sekunden"_cp,
    " gefunden, auch wenn Sie nur noch einen Teil des Namens wissen."_cp,
    ""_cp,
    "   Karten lassen sich nach jedem Feld sortieren und als Liste oder auf"_cp,
    " Etiketten drucken. Und wer diese Woche Geburtstag hat, sagt Ihnen KARTOLIN"_cp,
    " gleich beim Start."_cp,
    ""_cp,
    "   Bis zu 5000 Karten passen in eine Kartei, und eine Kartei auf eine"_cp,
    " Diskette."_cp,
};

// The first line has 79 characters including its leading space, which just fits an 80-column row;
// a longer one would spill into the next row and upset the layout.
constexpr std::string_view kalkumatPage[] = {
    " Rechnen Sie noch mit dem Taschenrechner neben der Tastatur? Oder mit KALKUMAT?"_cp,
    ""_cp,
    "   KALKUMAT ist ein Rechner mit Papierstreifen auf dem Bildschirm: jede Zahl"_cp,
    " und jedes Zwischenergebnis bleibt stehen, Sie können zurückblättern, einen"_cp,
    " Tippfehler verbessern, und alles rechnet sich von selbst neu."_cp,
    ""_cp,
    "   Prozente, Mehrwertsteuer und Zinsen kennt KALKUMAT auswendig. Den"_cp,
    " Streifen drucken Sie zum Schluß aus oder heben ihn als Datei auf."_cp,
};

// "Zwischen-" and "dateien" are one word split by hand over two entries, so anyone rewrapping the
// paragraph has to remove the hyphen as well.
constexpr std::string_view kehrwixPage[] = {
    " Ist Ihre Festplatte schon wieder voll? Dann kennen Sie KEHRWIX noch nicht!"_cp,
    ""_cp,
    "   KEHRWIX durchsucht Ihre Festplatte nach doppelten Dateien, nach alten"_cp,
    " Sicherungskopien mit der Endung .BAK, nach liegengebliebenen Zwischen-"_cp,
    " dateien und nach leeren Verzeichnissen."_cp,
    ""_cp,
    "   Gelöscht wird nichts, was Sie nicht vorher in der Liste gesehen und"_cp,
    " abgehakt haben. Auf Wunsch wandert alles erst einmal in einen Papierkorb,"_cp,
    " aus dem Sie es mit einem Tastendruck zurückholen."_cp,
    ""_cp,
    "   Manche Festplatte war nach dem ersten Kehraus ein Drittel leichter."_cp,
};

constexpr std::string_view klimperoPage[] = {
    " Kann Ihr PC-Lautsprecher mehr als piepen? Mit KLIMPERO schon!"_cp,
    ""_cp,
    "   Mit KLIMPERO schreiben Sie Melodien wie auf Notenpapier: die Tasten Ihrer"_cp,
    " Tastatur werden zur Klaviatur, die Noten erscheinen auf fünf Linien, und"_cp,
    " der Lautsprecher spielt sie Ihnen vor."_cp,
    ""_cp,
    "   Fertige Stücke speichert KLIMPERO so, daß Sie sie in Ihre eigenen"_cp,
    " Programme einbauen können. Zwanzig Volkslieder liegen zum Üben bei."_cp,
};

// Refers by name to the card file advertised in kartolinPage; the two texts have to change
// together if that name does.
constexpr std::string_view kuvertaPage[] = {
    " Schreiben Sie Ihre Briefumschläge noch mit der Hand? Probieren Sie KUVERTA!"_cp,
    ""_cp,
    "   KUVERTA bedruckt Briefumschläge in allen üblichen Größen, mit Absender"_cp,
    " und Empfänger an der richtigen Stelle, auf Nadel- und Tintendruckern. Die"_cp,
    " Adressen holt es aus einer einfachen Textdatei oder aus der Kartei von"_cp,
    " KARTOLIN."_cp,
    ""_cp,
    "   Für Serienbriefe druckt KUVERTA auch Etiketten, drei oder vier neben-"_cp,
    " einander, und merkt sich für jeden Drucker, wo das Papier wirklich sitzt."_cp,
};

constexpr std::string_view kassoldoPage[] = {
    " Wissen Sie, wo Ihr Geld geblieben ist? KASSOLDO weiß es!"_cp,
    ""_cp,
    "   KASSOLDO ist das Haushaltsbuch für den PC. Sie tragen ein, was hinein-"_cp,
    " kommt und was hinausgeht, und KASSOLDO ordnet es nach Konten wie Miete,"_cp,
    " Auto, Lebensmittel oder Urlaub."_cp,
    ""_cp,
    "   Am Monatsende sehen Sie auf einen Blick, wohin das Geld gegangen ist, als"_cp,
    " Tabelle oder als Balken. Daueraufträge trägt KASSOLDO von selbst ein."_cp,
    ""_cp,
    "   Das Kennwort beim Start hält neugierige Mitbewohner fern."_cp,
};

constexpr std::string_view kuckuhrPage[] = {
    " Haben Sie schon einmal einen Termin verschwitzt? Mit KUCKUHR nicht mehr!"_cp,
    ""_cp,
    "   KUCKUHR merkt sich Ihre Termine, Geburtstage und Fristen und meldet sich"_cp,
    " beim Einschalten des PCs mit allem, was heute und in den nächsten Tagen"_cp,
    " ansteht. Eine Zeile in der AUTOEXEC.BAT genügt."_cp,
    ""_cp,
    "   Wiederkehrende Termine, etwa jeden ersten Montag im Monat, trägt man nur"_cp,
    " einmal ein. Und wer mag, hört zu jeder vollen Stunde einen Kuckucksruf aus"_cp,
    " dem Lautsprecher."_cp,
};

constexpr std::string_view knobelinPage[] = {
    " Knobeln Sie gern? Dann wird Ihnen KNOBELIN gefallen!"_cp,
    ""_cp,
    "   KNOBELIN baut aus Ihren eigenen Wörtern Kreuzworträtsel, Silbenrätsel"_cp,
    " und Suchbilder. Geben Sie einfach die Wörter und ihre Umschreibungen ein,"_cp,
    " den Rest erledigt KNOBELIN, bis alles ineinander paßt."_cp,
    ""_cp,
    "   Die fertigen Rätsel druckt es mit Lösung auf einem eigenen Blatt aus:"_cp,
    " ideal für die Schülerzeitung, den Vereinsabend oder die Familienfeier."_cp,
    ""_cp,
    "   Eine Sammlung von 3000 Wörtern liegt bei, damit Sie gleich anfangen"_cp,
    " können."_cp,
};

// Stands last in advertPages, so it is page 11, shown when the random draw from 0 to 10 gives 10.
constexpr std::string_view klecksorPage[] = {
    " Möchten Sie Bilder malen, wo sonst nur Text steht? Versuchen Sie KLECKSOR!"_cp,
    ""_cp,
    "   KLECKSOR ist ein Malprogramm für den Textbildschirm. Mit Blockzeichen,"_cp,
    " Rahmenlinien und allen sechzehn Farben malen Sie Titelbilder, Menüs und"_cp,
    " Grußkarten, Zeichen für Zeichen oder mit Linie, Rechteck und Füllkanne."_cp,
    ""_cp,
    "   Ihre Bilder speichert KLECKSOR als Bildschirmdatei, als Textdatei oder"_cp,
    " als kleines Programm, das das Bild anzeigt und auf eine Taste wartet."_cp,
    ""_cp,
    "   Auch der Titel von Klaxenbürgel war einmal ein Klecks."_cp,
};

}  // namespace

// The spans refer to the arrays above without copying them, and each carries its own length, so
// pages may differ in their number of lines. The order only decides which page number shows which
// text. An entry missing from the list would still compile and leave an empty span at the end,
// hence a page without text; one too many is a compile error. Keep advertPageCount and the list in
// step, as the random draw uses that count.
const std::array<std::span<const std::string_view>, advertPageCount> advertPages = {
    kurvoltPage, kwelloPage,   kartolinPage, kalkumatPage, kehrwixPage,  klimperoPage,
    kuvertaPage, kassoldoPage, kuckuhrPage,  knobelinPage, klecksorPage,
};

}  // namespace game
