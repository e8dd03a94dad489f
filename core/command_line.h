// The command line as it may be shown: logged or written into result files.
#pragma once

#include "unreal/core.h"

// The command line with the value of every option whose key contains
// "password" (in any case) replaced by "***": KEY=VALUE switches and
// ?KEY=VALUE options alike, quoted values included.
CORE_API FString appMaskCommandLinePasswords(const TCHAR* CmdLine);
