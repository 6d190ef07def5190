// The commands of the classic plot reading as the reader hands them to the writer: the vocabulary
// both share, so that neither depends on the other.
#pragma once
#include <cstdint>

namespace converter {

enum class PlotCommand : std::uint8_t {
  NoCommand = 0,  // any letter or mnemonic not listed below
  PA = 1,         // plot absolute
  PD = 2,         // pen down
  PR = 3,         // plot relative
  PU = 4,         // pen up; also every instruction beginning with A
  CI = 5,         // circle
  SP = 6,         // select pen, no effect
  XT = 7,         // X tick
  YT = 8,         // Y tick
  SC = 9,         // scale, used only for the tick size
};

}  // namespace converter
