// The byte level of the HP-GL/2 reading: two-letter mnemonics, parameters read on demand (decimal
// numbers, label text, quoted strings, encoded PE data), and device escape sequences skipped.
// Streams through the same 32768-byte input buffer as the classic reader.
#pragma once
#include <cstdint>
#include <string>

#include "plot_input.h"

namespace converter {

constexpr unsigned char endOfText = 0x03;     // ETX, the default label terminator
constexpr std::size_t maxLabelLength = 4096;  // longer label texts keep their beginning

// The next byte without consuming it, or -1 at the end of the input.
inline int peekByte(PlotInput& input) { return atEnd(input) ? -1 : *input.bytes; }

// Two letters of the next instruction, upper-cased, as (first << 8 | second); 0 at the end.
// Bytes between instructions (terminators, blanks, stray parameters) and escape sequences are
// skipped on the way.
std::uint16_t nextMnemonic(PlotInput& input);

constexpr std::uint16_t mnemonic(char first, char second) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(first) << 8) | static_cast<unsigned char>(second));
}

// The next numeric parameter of the instruction in force: separators and quoted strings are
// skipped; false at the instruction's end (";", the next mnemonic, an escape or the input's end).
bool nextNumber(PlotInput& input, double& value);

// Label text up to the terminator (consumed, not kept); NUL bytes are dropped.
void readLabelText(PlotInput& input, unsigned char terminator, std::string& text);

// The parameter byte of DT and SM: the next byte, blanks and line ends skipped when `skipBlanks`;
// -1 when the instruction ends first.
int readParameterByte(PlotInput& input, bool skipBlanks);

// Skips an escape sequence; the ESC byte itself has been consumed.
void skipEscapeSequence(PlotInput& input);

}  // namespace converter
