#include "hpgl_reader.h"

namespace converter {

namespace {

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool startsNumber(unsigned char c) { return c == '-' || isDigit(c); }

inline void fetch(HpglReader& reader) {
  PlotInput& input = reader.input;
  for (;;) {
    unsigned char c = readByte(input);
    if (c > 0x20 || atEnd(input)) {
      reader.lookahead = c;
      return;
    }
  }
}

// The number text of one run of "-" and digits; only the first maxNumberTextLength are kept.
struct NumberText {
  char characters[maxNumberTextLength];
  std::size_t length = 0;
  void append(unsigned char c) {
    if (length < maxNumberTextLength) characters[length++] = static_cast<char>(c);
  }
  std::string_view view() const { return {characters, length}; }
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
  reader.firstNumber = numberFromText(first.view());
  if (reader.lookahead != ',' && reader.lookahead != ' ') return;
  NumberText second;
  for (;;) {
    fetch(reader);
    if (!startsNumber(reader.lookahead)) break;
    second.append(reader.lookahead);
  }
  reader.secondNumber = numberFromText(second.view());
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
  std::size_t position = 0;
  bool negative = !text.empty() && text[0] == '-';
  if (negative) position = 1;
  if (position == text.size()) return 0;
  std::int64_t value = 0;
  for (; position < text.size(); ++position) {
    char c = text[position];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace converter
