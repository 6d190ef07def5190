// The HPGL reader: turns the bytes of a plot file into one command per call, with at most one
// number pair. It knows only what the converter draws; everything else passes through harmlessly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plot_command.h"
#include "plot_input.h"

namespace converter {

// Longest number text kept; further characters of the same run are read and dropped.
constexpr std::size_t maxNumberTextLength = 255;

struct HpglReader {
  PlotInput input;
  unsigned char lookahead = '#';  // a byte the first call skips
  PlotCommand currentCommand = PlotCommand::NoCommand;
  std::int32_t firstNumber = 0;
  std::int32_t secondNumber = 0;
  bool hasNumbers = false;
  bool endOfInput = false;
  // The last call decoded a mnemonic that set `currentCommand` (NoCommand and the A-instructions
  // included). A call that did not and read no number only repeats the command in force.
  bool mnemonicRecognised = false;
};

// Fetches the next byte above 20h into `lookahead`, or whatever stands there when the input ends.
void fetchChar(HpglReader& reader);

// Recognises the next command and reads at most one number pair after it.
PlotCommand nextCommand(HpglReader& reader);

// Optional "-" then one or more digits, at most 2147483647; anything else gives 0.
std::int32_t numberFromText(std::string_view text);

}  // namespace converter
