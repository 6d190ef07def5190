#include "hpgl_reader.h"

#include "plain_number.h"

namespace converter {

namespace {

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool startsNumber(unsigned char c) { return c == '-' || isDigit(c); }

unsigned char fetchSlowly(PlotInput& input) {
  for (;;) {
    unsigned char c = readByte(input);
    if (c > 0x20 || atEnd(input)) return c;
  }
}

// The byte fetchChar puts into `lookahead`. The lookahead travels in a local variable while a call
// runs: a store through a character type could alias the buffer pointers and slow every byte.
inline unsigned char fetch(PlotInput& input) {
  // A byte above 20h in the buffer ends the fetch at once: neither the end nor Ctrl-Z is near.
  if (input.bytes != input.limit && *input.bytes > 0x20) return *input.bytes++;
  return fetchSlowly(input);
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
    if (c != '-') {
      if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (c - '0');
    } else if (length == 0) {
      negative = true;
    } else {
      malformed = true;
    }
    ++length;
  }
  // The digits that follow in the buffer, consumed without the fetch checks: a digit is above 20h.
  void appendDigitsFrom(PlotInput& input) {
    const unsigned char* next = input.bytes;
    while (next != input.limit && isDigit(*next) && length < maxNumberTextLength) {
      if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (*next - '0');
      ++length;
      ++next;
    }
    input.bytes = next;
  }
  std::int32_t value() const {
    bool hasDigits = length > (negative ? 1u : 0u);
    if (malformed || !hasDigits || magnitude > INT32_MAX) return 0;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  }
};

// Second letter of a mnemonic after P, C, S, X or Y; NoCommand stands for "not listed".
PlotCommand secondLetterCommand(unsigned char first, unsigned char second) {
  switch (first) {
    case 'P':
      if (second == 'A') return PlotCommand::PA;
      if (second == 'D') return PlotCommand::PD;
      if (second == 'U') return PlotCommand::PU;
      if (second == 'R') return PlotCommand::PR;
      break;
    case 'C':
      if (second == 'I') return PlotCommand::CI;
      break;
    case 'S':
      if (second == 'P') return PlotCommand::SP;
      if (second == 'C') return PlotCommand::SC;
      break;
    case 'X':
      if (second == 'T') return PlotCommand::XT;
      break;
    case 'Y':
      if (second == 'T') return PlotCommand::YT;
      break;
  }
  return PlotCommand::NoCommand;
}

// Step 2 of a call: the mnemonic at `lookahead` (which is 41h or above); gives the new lookahead.
unsigned char decodeMnemonic(HpglReader& reader, unsigned char first) {
  PlotInput& input = reader.input;
  switch (first) {
    case 'P':
    case 'C':
    case 'S':
    case 'X':
    case 'Y': {
      unsigned char second = fetch(input);
      PlotCommand command = secondLetterCommand(first, second);
      if (command != PlotCommand::NoCommand) {
        reader.currentCommand = command;
        reader.mnemonicRecognised = true;
      }
      return second;
    }
    case 'A': {
      // The whole instruction with its parameters, up to its terminator, counts as a pen-up.
      unsigned char lookahead;
      do {
        lookahead = fetch(input);
      } while (!atEnd(input) && lookahead >= ',' && lookahead != ';');
      reader.currentCommand = PlotCommand::PU;
      reader.mnemonicRecognised = true;
      return lookahead;
    }
    default:
      reader.currentCommand = PlotCommand::NoCommand;
      reader.mnemonicRecognised = true;
      return first;
  }
}

// Step 5 for the text nearly every plot file holds: one number or a pair of them, each of at most
// seven digits with an optional "-", without blanks. The lookahead is the byte before `bytes`
// in the buffer; the numbers are read in one pass without the fetch checks. Anything else consumes
// nothing and gives false, and the careful way below reads it.
bool readPlainNumbers(HpglReader& reader, unsigned char& lookahead) {
  PlotInput& input = reader.input;
  const unsigned char* at = input.bytes - 1;
  if (input.limit - at < plainNumbersRoom || *at != lookahead) return false;
  std::int32_t first, second;
  at = plainNumber(at, first);
  if (at == nullptr || !endsPlainNumber(*at)) return false;
  if (*at == ',') {
    at = plainNumber(at + 1, second);
    if (at == nullptr || !endsPlainNumber(*at)) return false;
    reader.secondNumber = second;
  }
  reader.hasNumbers = true;
  reader.firstNumber = first;
  lookahead = *at;
  input.bytes = at + 1;
  return true;
}

// Step 5: one number, and a second one after "," or a final blank; gives the new lookahead.
unsigned char readNumbers(HpglReader& reader, unsigned char lookahead) {
  if (readPlainNumbers(reader, lookahead)) return lookahead;
  PlotInput& input = reader.input;
  reader.hasNumbers = true;
  NumberText first;
  while (startsNumber(lookahead)) {
    first.append(lookahead);
    first.appendDigitsFrom(input);
    lookahead = fetch(input);
  }
  reader.firstNumber = first.value();
  if (lookahead != ',' && lookahead != ' ') return lookahead;
  NumberText second;
  for (;;) {
    lookahead = fetch(input);
    if (!startsNumber(lookahead)) break;
    second.append(lookahead);
    second.appendDigitsFrom(input);
  }
  reader.secondNumber = second.value();
  return lookahead;
}

}  // namespace

void fetchChar(HpglReader& reader) { reader.lookahead = fetch(reader.input); }

PlotCommand nextCommand(HpglReader& reader) {
  PlotInput& input = reader.input;
  unsigned char lookahead = reader.lookahead;
  reader.mnemonicRecognised = false;
  while (lookahead < 'A' && !isDigit(lookahead) && lookahead != ',' && !atEnd(input)) lookahead = fetch(input);
  if (lookahead >= 'A') lookahead = decodeMnemonic(reader, lookahead);
  PlotCommand result = reader.currentCommand;
  lookahead = fetch(input);  // the second letter, an unknown letter, a "," or ";", or a digit that is lost
  if (startsNumber(lookahead))
    lookahead = readNumbers(reader, lookahead);
  else
    reader.hasNumbers = false;
  reader.lookahead = lookahead;
  reader.endOfInput = atEnd(input);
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
