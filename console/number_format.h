// The number texts moved to support/ so that the converter's core can use them without the console;
// this header keeps the console's own calls as they are until they include the new one.
#pragma once
#include "support/number_format.h"

namespace console {

using support::formatFixed;
using support::formatInteger;
using support::maxFixedLength;
using support::rightAligned;

}  // namespace console
