#include "yesno/yesno.h"

namespace yesno {

int runYesNo() { return 0; }

}  // namespace yesno
