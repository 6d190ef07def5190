// The retiring operations on the process-wide console, each handing over to its Console& twin.
#include "console/console.h"

namespace console {

// Passing the process console picks the overload that takes a Console&. The wrappers below all
// depend on that argument: without it, each would call itself endlessly.
void exitProgram(int code) { exitProgram(processConsole(), code); }
// Hooks run newest first when the console is left: add A, then B, and B runs before A. The pointer
// must not be null, since it is wrapped in a std::function and called without a check.
void addExitHook(void (*hook)()) { addExitHook(processConsole(), hook); }
// A null handler becomes an empty std::function, which restores the default: a break then ends the
// program. A handler runs from handlePendingSignals, in ordinary program flow rather than inside
// the signal handler, and may throw ProgramExit.
void setBreakHandler(void (*handler)()) { setBreakHandler(processConsole(), handler); }
// The words come from splitting at blanks and control characters, so a quoted argument "a b" gives
// two words, a and b. The reference points into the console's own list, which a later
// takeCommandLine replaces.
const std::vector<std::string>& commandWords() { return commandWords(processConsole()); }
// Here the arguments stay as they were passed: "a b" is one entry, and an empty argument, which
// commandWords drops, keeps its place.
const std::vector<std::string>& commandArguments() { return commandArguments(processConsole()); }
// Gives the target of /proc/self/exe, or argv[0] if that link can't be read.
std::string programPath() { return programPath(processConsole()); }
void setMode(int mode) { setMode(processConsole(), mode); }
int readMode() { return readMode(processConsole()); }
int screenColumns() { return screenColumns(processConsole()); }
int screenRows() { return screenRows(processConsole()); }
void window(int left, int top, int right, int bottom) { window(processConsole(), left, top, right, bottom); }
WindowRect currentWindow() { return currentWindow(processConsole()); }
void gotoXY(int x, int y) { gotoXY(processConsole(), x, y); }
int whereX() { return whereX(processConsole()); }
int whereY() { return whereY(processConsole()); }
void textColor(int colour) { textColor(processConsole(), colour); }
void textBackground(int colour) { textBackground(processConsole(), colour); }
void textAttr(std::uint8_t attribute) { textAttr(processConsole(), attribute); }
std::uint8_t textAttribute() { return textAttribute(processConsole()); }
std::uint8_t startAttribute() { return startAttribute(processConsole()); }
void clrScr() { clrScr(processConsole()); }
void clrEol() { clrEol(processConsole()); }
void insLine() { insLine(processConsole()); }
void writeChar(char c) { writeChar(processConsole(), c); }
void write(std::string_view cp437) { write(processConsole(), cp437); }
void writeLine(std::string_view cp437) { writeLine(processConsole(), cp437); }
void writeInt(long long value, int width) { writeInt(processConsole(), value, width); }
void writeReal(double value, int width, int decimals) { writeReal(processConsole(), value, width, decimals); }
void carriageReturn() { carriageReturn(processConsole()); }
void lineEnd() { lineEnd(processConsole()); }
std::string readLine(int maxLength) { return readLine(processConsole(), maxLength); }
Cell readCell(int column, int row) { return readCell(processConsole(), column, row); }
void writeCell(int column, int row, Cell cell) { writeCell(processConsole(), column, row, cell); }
CursorShape cursorShape() { return cursorShape(processConsole()); }
void setCursorShape(CursorShape shape) { setCursorShape(processConsole(), shape); }
bool keyPressed() { return keyPressed(processConsole()); }
std::uint8_t readKey() { return readKey(processConsole()); }
bool inputEnded() { return inputEnded(processConsole()); }
void keepKeyboardOffDataFile(const std::string& path) { keepKeyboardOffDataFile(processConsole(), path); }
bool mouseReset() { return mouseReset(processConsole()); }
void mouseShow() { mouseShow(processConsole()); }
void mouseHide() { mouseHide(processConsole()); }
MouseStatus mouseRead() { return mouseRead(processConsole()); }
void setPaletteRegister(int reg, int value) { setPaletteRegister(processConsole(), reg, value); }
int paletteRegister(int reg) { return paletteRegister(processConsole(), reg); }
Rgb readDacEntry(int index) { return readDacEntry(processConsole(), index); }
// The index counts colour table entries, not colour numbers: after the text mode defaults, colour
// 6 is shown through entry 20 and colour 8 through entry 56.
void writeDacEntry(int index, Rgb rgb) { writeDacEntry(processConsole(), index, rgb); }
void waitVerticalRetrace() { waitVerticalRetrace(processConsole()); }
void sound(int frequency_hz) { sound(processConsole(), frequency_hz); }
void noSound() { noSound(processConsole()); }
void delay(int delay_ms) { delay(processConsole(), delay_ms); }
TimeOfDay timeOfDay() { return timeOfDay(processConsole()); }
void randomize() { randomize(processConsole()); }
void randomSeed(std::uint32_t seed) { randomSeed(processConsole(), seed); }
int random(int n) { return random(processConsole(), n); }
double randomReal() { return randomReal(processConsole()); }
long long millisecondsOfDay() { return millisecondsOfDay(processConsole()); }

}  // namespace console
