#include "hpgl2_lexer.h"

#include "plain_number.h"

namespace converter {

namespace {

constexpr int escapeByte = 0x1B;

bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
int upper(int c) { return c >= 'a' ? c - 32 : c; }

constexpr double negativePowers[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,
                                     1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19};
constexpr int maxMantissaDigits = 18;

// Appends the digits that follow to `mantissa` (as far as 18 digits go); gives back how many
// digits were read and how many of them fitted. Runs over the buffer directly, refilling at its end.
struct DigitRun {
  int read = 0;
  int kept = 0;
};

DigitRun readDigits(PlotInput& input, std::uint64_t& mantissa, int& significant, int maxKept) {
  DigitRun run;
  for (;;) {
    const unsigned char* at = input.bytes;
    const unsigned char* limit = input.limit;
    while (at < limit && isDigit(*at)) {
      ++run.read;
      if (significant < maxMantissaDigits && run.kept < maxKept) {
        mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
        if (mantissa != 0) ++significant;
        ++run.kept;
      }
      ++at;
    }
    input.bytes = at;
    if (at < limit || !isDigit(peekByte(input))) return run;  // peekByte refills at the buffer's end
  }
}

// Digits, an optional point and more digits; what does not fit 18 digits only scales the value.
double readDecimal(PlotInput& input) {
  // Nearly every number is a whole one of a few digits: read at once while the buffer holds enough.
  if (input.limit - input.bytes >= plainNumbersRoom) {
    std::int32_t whole;
    const unsigned char* end = plainNumber(input.bytes, whole);
    if (end != nullptr && *end != '.') {
      bool minus = *input.bytes == '-';  // keeps the sign of "-0"
      input.bytes = end;
      double magnitude = whole < 0 ? -static_cast<double>(whole) : static_cast<double>(whole);
      return minus ? -magnitude : magnitude;
    }
  }
  bool negative = false;
  int c = peekByte(input);
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++input.bytes;
  }
  std::uint64_t mantissa = 0;
  int significant = 0;
  DigitRun whole = readDigits(input, mantissa, significant, 1 << 30);
  int decimals = 0;
  if (peekByte(input) == '.') {
    ++input.bytes;
    DigitRun fraction = readDigits(input, mantissa, significant, 19);
    decimals = fraction.kept;
  }
  double value = static_cast<double>(mantissa) * negativePowers[decimals];
  for (int i = whole.kept; i < whole.read && value < 1e300; ++i) value *= 10.0;
  return negative ? -value : value;
}

void skipQuotedString(PlotInput& input) {
  ++input.bytes;  // the opening quote
  for (int c = peekByte(input); c >= 0; c = peekByte(input)) {
    ++input.bytes;
    if (c == '"') return;
  }
}

// Skips until the byte `last` has been consumed (or the input ends).
void skipThrough(PlotInput& input, int last) {
  for (int c = peekByte(input); c >= 0; c = peekByte(input)) {
    ++input.bytes;
    if (c == last) return;
  }
}

// ESC % [-] digits letter: B enters HP-GL/2, A leaves it for PCL (whose bytes are skipped until
// HP-GL/2 is entered again), X is the universal exit whose job-language lines follow.
void skipPercentSequence(PlotInput& input) {
  for (;;) {
    int c = peekByte(input);
    if (c == '-' || c == '+') ++input.bytes, c = peekByte(input);
    while (isDigit(c)) ++input.bytes, c = peekByte(input);
    if (c < 0) return;
    ++input.bytes;
    if (c == 'X') {
      // Job-language lines begin with "@"; they end at a line feed.
      while (peekByte(input) == '@') skipThrough(input, '\n');
      return;
    }
    if (c != 'A') return;
    // PCL until the next ESC % ... B.
    for (;;) {
      skipThrough(input, escapeByte);
      if (peekByte(input) < 0) return;
      if (peekByte(input) == '%') {
        ++input.bytes;
        break;  // read the next percent sequence in the outer loop
      }
    }
  }
}

}  // namespace

std::uint16_t nextMnemonic(PlotInput& input) {
  for (;;) {
    int c = peekByte(input);
    if (c < 0) return 0;
    ++input.bytes;
    if (c == escapeByte) {
      skipEscapeSequence(input);
      continue;
    }
    if (!isLetter(c)) continue;
    int second = peekByte(input);
    if (!isLetter(second)) continue;  // a lone letter is no instruction
    ++input.bytes;
    return static_cast<std::uint16_t>((upper(c) << 8) | upper(second));
  }
}

bool nextNumber(PlotInput& input, double& value) {
  // The comma between the numbers of a run, taken without the checks for the other separators.
  if (input.limit - input.bytes >= 2 && input.bytes[0] == ',' && (isDigit(input.bytes[1]) || input.bytes[1] == '-')) {
    ++input.bytes;
    value = readDecimal(input);
    return true;
  }
  for (;;) {
    int c = peekByte(input);
    if (c < 0 || c == ';' || c == escapeByte || isLetter(c)) return false;
    if (isDigit(c) || c == '-' || c == '+' || c == '.') {
      value = readDecimal(input);
      return true;
    }
    if (c == '"')
      skipQuotedString(input);
    else
      ++input.bytes;  // separators: commas, blanks, line ends, stray punctuation
  }
}

void readLabelText(PlotInput& input, unsigned char terminator, std::string& text) {
  text.clear();
  for (int c = peekByte(input); c >= 0; c = peekByte(input)) {
    ++input.bytes;
    if (c == terminator) return;
    if (c != 0 && text.size() < maxLabelLength) text.push_back(static_cast<char>(c));
  }
}

int readParameterByte(PlotInput& input, bool skipBlanks) {
  for (int c = peekByte(input); c >= 0; c = peekByte(input)) {
    if (skipBlanks && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      ++input.bytes;
      continue;
    }
    if (c == ';') return -1;
    ++input.bytes;
    return c;
  }
  return -1;
}

void skipEscapeSequence(PlotInput& input) {
  int c = peekByte(input);
  if (c < 0) return;
  ++input.bytes;
  if (c == '.') {
    // Device control: a letter, with parameters up to ":" for some.
    int command = peekByte(input);
    if (command < 0) return;
    ++input.bytes;
    switch (command) {
      case '@':
      case 'H':
      case 'I':
      case 'M':
      case 'N':
      case 'P':
      case 'Q':
      case 'S':
      case 'T':
        skipThrough(input, ':');
        return;
      default:
        return;
    }
  }
  if (c == '%') {
    skipPercentSequence(input);
    return;
  }
  if (c >= '!' && c <= '/') {
    // PCL with parameters: group characters, values and lower-case letters up to an upper-case one.
    for (int p = peekByte(input); p >= 0; p = peekByte(input)) {
      ++input.bytes;
      if (p >= '@' && p <= '^') return;
    }
  }
  // Any other escape is one byte long (ESC E among them).
}

}  // namespace converter
