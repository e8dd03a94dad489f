// The one-time settings upgrade of a release, remembered by a counter in the
// main ini ([VDFirstRun] VDFirstRun).
#pragma once

#include "unreal/core.h"

enum { FIRST_RUN_LEVEL = 1085 };

// Brings the settings of the configuration cache up to FIRST_RUN_LEVEL once,
// writes the counter back and flushes the cache.
CORE_API void appFirstRunUpgrade();
