#include "hpgl_reader.h"

namespace converter {

namespace {

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool startsNumber(unsigned char c) { return c == '-' || isDigit(c); }

void fetchSlowly(HpglReader& reader) {
  PlotInput& input = reader.input;
  for (;;) {
    unsigned char c = readByte(input);
    if (c > 0x20 || atEnd(input)) {
      reader.lookahead = c;
      return;
    }
  }
}

inline void fetch(HpglReader& reader) {
  // A byte above 20h in the buffer ends the fetch at once: neither the end nor Ctrl-Z is near.
  PlotInput& input = reader.input;
  if (input.bytes != input.limit && *input.bytes > 0x20) {
    reader.lookahead = *input.bytes++;
    return;
  }
  fetchSlowly(reader);
}

// The number text of one run of "-" and digits, valued as it grows instead of being kept.
// Only the first maxNumberTextLength characters count.
struct NumberText {
  std::size_t length = 0;
  std::int64_t magnitude = 0;  // stops growing once above INT32_MAX
  bool negative = false;
  bool malformed = false;  // a "-" after the first position
  void append(unsigned char c) {
    if (length == maxNumberTextLength) return;
    if (c == '-') {
      if (length == 0)
        negative = true;
      else
        malformed = true;
    } else if (magnitude <= INT32_MAX) {
      magnitude = magnitude * 10 + (c - '0');
    }
    ++length;
  }
  std::int32_t value() const {
    bool hasDigits = length > (negative ? 1u : 0u);
    if (malformed || !hasDigits || magnitude > INT32_MAX) return 0;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  }
};

// Second letter of a mnemonic after P, C, S, X or Y; NoCommand stands for "not listed".
HpglCommand secondLetterCommand(unsigned char first, unsigned char second) {
  switch (first) {
    case 'P':
      if (second == 'A') return HpglCommand::PA;
      if (second == 'D') return HpglCommand::PD;
      if (second == 'U') return HpglCommand::PU;
      if (second == 'R') return HpglCommand::PR;
      break;
    case 'C':
      if (second == 'I') return HpglCommand::CI;
      break;
    case 'S':
      if (second == 'P') return HpglCommand::SP;
      if (second == 'C') return HpglCommand::SC;
      break;
    case 'X':
      if (second == 'T') return HpglCommand::XT;
      break;
    case 'Y':
      if (second == 'T') return HpglCommand::YT;
      break;
  }
  return HpglCommand::NoCommand;
}

// Step 2 of a call: the mnemonic at `lookahead` (which is 41h or above).
void decodeMnemonic(HpglReader& reader) {
  unsigned char first = reader.lookahead;
  switch (first) {
    case 'P':
    case 'C':
    case 'S':
    case 'X':
    case 'Y': {
      fetch(reader);
      HpglCommand command = secondLetterCommand(first, reader.lookahead);
      if (command != HpglCommand::NoCommand) {
        reader.currentCommand = command;
        reader.mnemonicRecognised = true;
      }
      return;
    }
    case 'A':
      // The whole instruction with its parameters, up to its terminator, counts as a pen-up.
      do {
        fetch(reader);
      } while (!atEnd(reader.input) && reader.lookahead >= ',' && reader.lookahead != ';');
      reader.currentCommand = HpglCommand::PU;
      reader.mnemonicRecognised = true;
      return;
    default:
      reader.currentCommand = HpglCommand::NoCommand;
      reader.mnemonicRecognised = true;
      return;
  }
}

void readNumbers(HpglReader& reader) {
  reader.hasNumbers = true;
  NumberText first;
  while (startsNumber(reader.lookahead)) {
    first.append(reader.lookahead);
    fetch(reader);
  }
  reader.firstNumber = first.value();
  if (reader.lookahead != ',' && reader.lookahead != ' ') return;
  NumberText second;
  for (;;) {
    fetch(reader);
    if (!startsNumber(reader.lookahead)) break;
    second.append(reader.lookahead);
  }
  reader.secondNumber = second.value();
}

}  // namespace

void fetchChar(HpglReader& reader) { fetch(reader); }

HpglCommand nextCommand(HpglReader& reader) {
  reader.mnemonicRecognised = false;
  while (reader.lookahead < 'A' && !isDigit(reader.lookahead) && reader.lookahead != ',' &&
         !atEnd(reader.input))
    fetch(reader);
  if (reader.lookahead >= 'A') decodeMnemonic(reader);
  HpglCommand result = reader.currentCommand;
  fetch(reader);  // the second letter, an unknown letter, a "," or ";", or a digit that is lost
  if (startsNumber(reader.lookahead))
    readNumbers(reader);
  else
    reader.hasNumbers = false;
  reader.endOfInput = atEnd(reader.input);
  return result;
}

std::int32_t numberFromText(std::string_view text) {
  NumberText number;
  for (char c : text) {
    if (!startsNumber(static_cast<unsigned char>(c))) return 0;
    number.append(static_cast<unsigned char>(c));
  }
  return number.value();
}

}  // namespace converter
