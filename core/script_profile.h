// The script profiler's console command and the name of its profile files.
#pragma once

#include "unreal/core.h"

// "Grimward-Year-Month-Day_Hour-Minute-Second.uprof", without leading zeros.
CORE_API FString appScriptProfileFileName(INT Year, INT Month, INT Day, INT Hour, INT Min, INT Sec);
