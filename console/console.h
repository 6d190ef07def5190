// The PC text console as the three programs see it: screen, keyboard, mouse, VGA palette, speaker,
// clock and process services. Programs call only these functions; which front end draws (terminal,
// plain stream or headless) is decided once at start.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/backends/backend.h"
#include "console/core/cp437.h"
#include "console/core/text_mode.h"

namespace console {

// The console of one program: made in main (`console::Console con;`) and handed to the code that
// uses it. Defined in console/console_state.h.
struct Console;

// ---- Process -------------------------------------------------------------------------------

// Sets up the console for this process: the terminal front end when standard output is a terminal,
// the plain stream otherwise, and the signals. Must be called first, from main. With speakerAudio
// (console/backends/audio/speaker_audio.h) the speaker is heard on the sound device.
void start(Console& con, int argc, char** argv, Presentation presentation, AudioSink* speakerAudio = nullptr);
// Makes a front end from what start sets up for it (descriptors, the signals' wake-up).
using FrontendMaker = std::function<std::unique_ptr<OwnedFrontend>(const DescriptorSetup& setup)>;
// As start, on the front end `makeFrontend` makes instead of the chosen one (the game's window).
void startOn(Console& con, int argc, char** argv, Presentation presentation, const FrontendMaker& makeFrontend,
             AudioSink* speakerAudio = nullptr);

// Thrown to end the program from deep inside (a way out the user chose, a fatal error); main
// catches it and returns finishProgram(con, exitCode).
struct ProgramExit {
  int exitCode = 0;
};

// main's last call: runs the exit hooks once, gives the terminal back, and returns the code for main
// to return. A program that a signal ended (Ctrl-C without a break handler) ends here by that
// signal, so that a calling script stops too (the shell reports 130).
int finishProgram(Console& con, int exitCode);

// main's body after start: runs the program, takes a ProgramExit for its exit code, and ends as
// finishProgram does. Returns the code for main to return.
int runToTheEnd(Console& con, int (*program)(Console&));

// Runs once on every end of the process (finishProgram, also after a signal), before the console
// restores the terminal. Several hooks run newest first.
void addExitHook(Console& con, std::function<void()> hook);

// The keyboard break (Ctrl-C), run at the next console call; it may throw ProgramExit. Without a
// handler the console call throws ProgramExit{130} and finishProgram ends the process by SIGINT.
// Termination signals (SIGTERM, SIGHUP, SIGQUIT) throw ProgramExit{128 + signal}.
void setBreakHandler(Console& con, std::function<void()> handler);

// The command-line words: argv joined and split again at every byte of 20h or below.
const std::vector<std::string>& commandWords(Console& con);
// The command-line arguments as the shell passed them, one each, blanks and all.
const std::vector<std::string>& commandArguments(Console& con);

// Absolute path of the running program file.
std::string programPath(Console& con);

// ---- Screen ---------------------------------------------------------------------------------

void setMode(Console& con, int mode);  // clears, resets window, palette and colour table
int readMode(Console& con);            // the mode in force (a refused mode leaves the old one)
int screenColumns(Console& con);
int screenRows(Console& con);

// Text window in 1-based absolute screen coordinates; cursor positions are relative to it.
void window(Console& con, int left, int top, int right, int bottom);
WindowRect currentWindow(Console& con);
void gotoXY(Console& con, int x, int y);
int whereX(Console& con);
int whereY(Console& con);

void textColor(Console& con, int colour);       // 0..15, +128 for blinking
void textBackground(Console& con, int colour);  // 0..7
void textAttr(Console& con, std::uint8_t attribute);
std::uint8_t textAttribute(Console& con);
std::uint8_t startAttribute(Console& con);  // attribute found at the cursor at start, blink bit cleared

void clrScr(Console& con);
void clrEol(Console& con);
void insLine(Console& con);
void writeChar(Console& con, char c);
void write(Console& con, std::string_view cp437);
void writeLine(Console& con, std::string_view cp437 = {});
void writeInt(Console& con, long long value, int width = 0);
void writeReal(Console& con, double value, int width, int decimals);
void carriageReturn(Console& con);
void lineEnd(Console& con);

// Reads a line of at most maxLength characters with echo; Backspace, Escape (clears) and Enter.
std::string readLine(Console& con, int maxLength);

// Direct screen memory access, 1-based absolute column and row.
Cell readCell(Console& con, int column, int row);
void writeCell(Console& con, int column, int row, Cell cell);

CursorShape cursorShape(Console& con);
void setCursorShape(Console& con, CursorShape shape);

// ---- Keyboard -------------------------------------------------------------------------------

constexpr std::uint8_t keyEnter = 13, keyBackspace = 8, keyTab = 9, keyEscape = 27;
// Second codes of extended keys.
constexpr std::uint8_t scanF1 = 0x3B, scanUp = 0x48, scanDown = 0x50, scanLeft = 0x4B, scanRight = 0x4D,
                       scanHome = 0x47, scanEnd = 0x4F, scanPageUp = 0x49, scanPageDown = 0x51, scanInsert = 0x52,
                       scanDelete = 0x53;

bool keyPressed(Console& con);
// Throws away the keys typed ahead, so that a question is answered by a key pressed after it.
void discardTypedAheadKeys(Console& con);
std::uint8_t readKey(Console& con);
// True once standard input has ended for good; readKey then answers Escape.
bool inputEnded(Console& con);
// A file the program reads as data may be standard input itself (/dev/stdin, or the file redirected
// to it): its bytes must never count as keys. When `path` leads to the file standard input reads,
// no key is read from standard input any more and the input counts as ended.
void keepKeyboardOffDataFile(Console& con, const std::string& path);

// ---- Mouse (INT 33h style) ------------------------------------------------------------------

struct MouseStatus {
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int x = 0;        // driver units: mouseUnitsPerColumn(mode) per column (console/core/devices.h)
  int y = 0;        // mouseUnitsPerRow per row
};
bool mouseReset(Console& con);  // true when a mouse is present
void mouseShow(Console& con);
void mouseHide(Console& con);
MouseStatus mouseRead(Console& con);

// ---- VGA ------------------------------------------------------------------------------------

void setPaletteRegister(Console& con, int reg, int value);
int paletteRegister(Console& con, int reg);
Rgb readDacEntry(Console& con, int index);
void writeDacEntry(Console& con, int index, Rgb rgb);
void waitVerticalRetrace(Console& con);

// ---- Speaker and time -----------------------------------------------------------------------

void sound(Console& con, int frequency_hz);  // 18 Hz or less changes nothing
void noSound(Console& con);
void delay(Console& con, int delay_ms);

struct TimeOfDay {
  int hour, minute, second, hundredth;
};
TimeOfDay timeOfDay(Console& con);
constexpr int secondsOfDay(const TimeOfDay& t) { return (t.hour * 60 + t.minute) * 60 + t.second; }
// Milliseconds since midnight of the current day, as the programs' time-of-day arithmetic wants it.
long long millisecondsOfDay(Console& con);

// ---- Random numbers -------------------------------------------------------------------------

void randomize(Console& con);  // seeds from the time of day
void randomSeed(Console& con, std::uint32_t seed);
int random(Console& con, int n);  // uniform 0..n-1
double randomReal(Console& con);  // uniform in [0, 1)

}  // namespace console
