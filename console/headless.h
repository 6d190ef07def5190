// Being retired: the headless console lives in console/testing/.
#pragma once
#include "console/testing/headless.h"
