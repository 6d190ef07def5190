// The retiring operations on the process-wide console, each handing over to its Console& twin.
#include "console/machine.h"

namespace console {

void start(int argc, char** argv, Presentation presentation) { start(machine(), argc, argv, presentation); }
void exitProgram(int code) { exitProgram(machine(), code); }
void addExitHook(void (*hook)()) { addExitHook(machine(), hook); }
void setBreakHandler(void (*handler)()) { setBreakHandler(machine(), handler); }
const std::vector<std::string>& commandWords() { return commandWords(machine()); }
const std::vector<std::string>& commandArguments() { return commandArguments(machine()); }
std::string programPath() { return programPath(machine()); }
void setMode(int mode) { setMode(machine(), mode); }
int readMode() { return readMode(machine()); }
int screenColumns() { return screenColumns(machine()); }
int screenRows() { return screenRows(machine()); }
void window(int left, int top, int right, int bottom) { window(machine(), left, top, right, bottom); }
WindowRect currentWindow() { return currentWindow(machine()); }
void gotoXY(int x, int y) { gotoXY(machine(), x, y); }
int whereX() { return whereX(machine()); }
int whereY() { return whereY(machine()); }
void textColor(int color) { textColor(machine(), color); }
void textBackground(int color) { textBackground(machine(), color); }
void textAttr(std::uint8_t attribute) { textAttr(machine(), attribute); }
std::uint8_t textAttribute() { return textAttribute(machine()); }
std::uint8_t startAttribute() { return startAttribute(machine()); }
void clrScr() { clrScr(machine()); }
void clrEol() { clrEol(machine()); }
void insLine() { insLine(machine()); }
void writeChar(char c) { writeChar(machine(), c); }
void write(std::string_view cp437) { write(machine(), cp437); }
void writeLine(std::string_view cp437) { writeLine(machine(), cp437); }
void writeInt(long long value, int width) { writeInt(machine(), value, width); }
void writeReal(double value, int width, int decimals) { writeReal(machine(), value, width, decimals); }
void carriageReturn() { carriageReturn(machine()); }
void lineEnd() { lineEnd(machine()); }
std::string readLine(int maxLength) { return readLine(machine(), maxLength); }
Cell readCell(int column, int row) { return readCell(machine(), column, row); }
void writeCell(int column, int row, Cell cell) { writeCell(machine(), column, row, cell); }
CursorShape cursorShape() { return cursorShape(machine()); }
void setCursorShape(CursorShape shape) { setCursorShape(machine(), shape); }
bool keyPressed() { return keyPressed(machine()); }
std::uint8_t readKey() { return readKey(machine()); }
bool inputEnded() { return inputEnded(machine()); }
void keepKeyboardOffDataFile(const std::string& path) { keepKeyboardOffDataFile(machine(), path); }
bool mouseReset() { return mouseReset(machine()); }
void mouseShow() { mouseShow(machine()); }
void mouseHide() { mouseHide(machine()); }
MouseStatus mouseRead() { return mouseRead(machine()); }
void setPaletteRegister(int reg, int value) { setPaletteRegister(machine(), reg, value); }
int paletteRegister(int reg) { return paletteRegister(machine(), reg); }
Rgb readDacEntry(int index) { return readDacEntry(machine(), index); }
void writeDacEntry(int index, Rgb rgb) { writeDacEntry(machine(), index, rgb); }
void waitVerticalRetrace() { waitVerticalRetrace(machine()); }
void sound(int frequency_hz) { sound(machine(), frequency_hz); }
void noSound() { noSound(machine()); }
void enableSpeakerAudio() { enableSpeakerAudio(machine()); }
void delay(int delay_ms) { delay(machine(), delay_ms); }
TimeOfDay timeOfDay() { return timeOfDay(machine()); }
void randomize() { randomize(machine()); }
void randomSeed(std::uint32_t seed) { randomSeed(machine(), seed); }
int random(int n) { return random(machine(), n); }
double randomReal() { return randomReal(machine()); }
long long millisecondsOfDay() { return millisecondsOfDay(machine()); }

}  // namespace console
