#include "tests/pty/dec_private_modes.h"

#include <vector>

namespace ptytest {
namespace {

bool isFinalByte(char c) { return c >= 0x40 && c <= 0x7e; }

// Parses the parameters of "CSI ? ..." starting after the '?'; returns the index after the final
// byte and fills `modes` only for a plain list of numbers ending in 'h' or 'l'.
size_t applyPrivateModeSequence(std::string_view output, size_t pos, std::map<int, bool>& modes) {
  std::vector<int> numbers{0};
  bool plain = true;
  for (; pos < output.size(); ++pos) {
    char c = output[pos];
    if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
      if (numbers.back() > 100000) plain = false;
    } else if (c == ';') {
      numbers.push_back(0);
    } else if (isFinalByte(c)) {
      if (plain && (c == 'h' || c == 'l'))
        for (int mode : numbers) modes[mode] = (c == 'h');
      return pos + 1;
    } else if (c == '\x1b') {
      return pos;  // broken sequence: let the caller see the new escape
    } else {
      plain = false;  // intermediates such as '$' make it a query, not a mode change
    }
  }
  return pos;
}

}  // namespace

std::map<int, bool> lastDecPrivateModes(std::string_view output) {
  std::map<int, bool> modes;
  size_t pos = 0;
  while (pos < output.size()) {
    if (output[pos] != '\x1b' || pos + 1 >= output.size()) {
      ++pos;
    } else if (output[pos + 1] == 'c') {
      modes.clear();
      pos += 2;
    } else if (output.substr(pos + 1, 2) == "[?") {
      pos = applyPrivateModeSequence(output, pos + 3, modes);
    } else {
      ++pos;
    }
  }
  return modes;
}

}  // namespace ptytest
