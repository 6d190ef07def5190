// The PC text console as the three programs see it: screen, keyboard, mouse, VGA palette, speaker,
// clock and process services. Programs call only these functions; which backend draws (terminal,
// plain stream or headless) is decided once at start.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cp437.h"

namespace console {

// ---- Process -------------------------------------------------------------------------------

enum class Presentation {
  lineOriented,  // stays on the terminal's normal screen, output lands in the scrollback
  fullScreen,    // takes the alternate screen, gives the user's screen back at exit
};

// Sets up the console for this process. Must be called first, from main.
void start(int argc, char** argv, Presentation presentation);

// Ends the process: runs the exit hooks once, gives the terminal back, exits with `code`.
[[noreturn]] void exitProgram(int code);

// Runs once on every end of the process (normal end, exitProgram, signals), before the console
// restores the terminal. Several hooks run newest first.
void addExitHook(void (*hook)());

// The keyboard break (Ctrl-C). Without a handler the process gives the terminal back and then ends
// by SIGINT itself, so that a calling script stops too (the shell reports 130).
void setBreakHandler(void (*handler)());

// The command-line words: argv joined and split again at every byte of 20h or below.
const std::vector<std::string>& commandWords();
// The command-line arguments as the shell passed them, one each, blanks and all.
const std::vector<std::string>& commandArguments();

// Absolute path of the running program file.
std::string programPath();

// ---- Screen ---------------------------------------------------------------------------------

constexpr int mode40x25 = 1;
constexpr int mode80x25 = 3;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

void setMode(int mode);  // clears, resets window, palette and colour table
int readMode();          // the mode in force (a refused mode leaves the old one)
int screenColumns();
int screenRows();

// Text window in 1-based absolute screen coordinates; cursor positions are relative to it.
void window(int left, int top, int right, int bottom);
struct WindowRect { int left, top, right, bottom; };
WindowRect currentWindow();
void gotoXY(int x, int y);
int whereX();
int whereY();

void textColor(int color);       // 0..15, +128 for blinking
void textBackground(int color);  // 0..7
void textAttr(std::uint8_t attribute);
std::uint8_t textAttribute();
std::uint8_t startAttribute();   // attribute found at the cursor at start, blink bit cleared

void clrScr();
void clrEol();
void insLine();
void writeChar(char c);
void write(std::string_view cp437);
void writeLine(std::string_view cp437 = {});
void writeInt(long long value, int width = 0);
void writeReal(double value, int width, int decimals);
void carriageReturn();
void lineEnd();

// Reads a line of at most maxLength characters with echo; Backspace, Escape (clears) and Enter.
std::string readLine(int maxLength);

// Direct screen memory access, 1-based absolute column and row.
Cell readCell(int column, int row);
void writeCell(int column, int row, Cell cell);

// Cursor shape as scan lines of the character cell (the adapter's start and end line);
// a start line with bit 5 set (20h) hides the cursor.
struct CursorShape { std::uint8_t startLine, endLine; };
CursorShape cursorShape();
void setCursorShape(CursorShape shape);

// ---- Keyboard -------------------------------------------------------------------------------

constexpr std::uint8_t keyEnter = 13, keyBackspace = 8, keyTab = 9, keyEscape = 27;
// Second codes of extended keys.
constexpr std::uint8_t scanF1 = 0x3B, scanUp = 0x48, scanDown = 0x50, scanLeft = 0x4B, scanRight = 0x4D,
                       scanHome = 0x47, scanEnd = 0x4F, scanPageUp = 0x49, scanPageDown = 0x51,
                       scanInsert = 0x52, scanDelete = 0x53;

bool keyPressed();
std::uint8_t readKey();
// True once standard input has ended for good; readKey then answers Escape.
bool inputEnded();
// A file the program reads as data may be standard input itself (/dev/stdin, or the file redirected
// to it): its bytes must never count as keys. When `path` leads to the file standard input reads,
// no key is read from standard input any more and the input counts as ended.
void keepKeyboardOffDataFile(const std::string& path);

// ---- Mouse (INT 33h style) ------------------------------------------------------------------

struct MouseStatus {
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int x = 0;        // driver units: 8 per column (16 in 40-column mode)
  int y = 0;        // 8 per row
};
bool mouseReset();  // true when a mouse is present
void mouseShow();
void mouseHide();
MouseStatus mouseRead();

// ---- VGA ------------------------------------------------------------------------------------

struct Rgb { std::uint8_t red, green, blue; bool operator==(const Rgb&) const = default; };  // 6-bit
void setPaletteRegister(int reg, int value);
int paletteRegister(int reg);
Rgb readDacEntry(int index);
void writeDacEntry(int index, Rgb rgb);
void waitVerticalRetrace();

// ---- Speaker and time -----------------------------------------------------------------------

void sound(int frequency_hz);  // 18 Hz or less changes nothing
void noSound();
// Lets the speaker be heard on the sound device, opened at the first tone (the game only).
void enableSpeakerAudio();
void delay(int delay_ms);

struct TimeOfDay { int hour, minute, second, hundredth; };
TimeOfDay timeOfDay();
// Milliseconds since midnight of the current day, as the programs' time-of-day arithmetic wants it.
long long millisecondsOfDay();

// ---- Random numbers -------------------------------------------------------------------------

void randomize();  // seeds from the time of day
void randomSeed(std::uint32_t seed);
int random(int n);  // uniform 0..n-1
double randomReal();  // uniform in [0, 1)

}  // namespace console
