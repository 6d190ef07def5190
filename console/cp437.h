// Being retired: the code page's header lives in console/core/.
#pragma once
#include "console/core/cp437.h"
