// The platform's 32-bit CRC (polynomial 0x04C11DB7, most significant bit
// first), used for name hashing and checksums.
#pragma once

#include "unreal/core/types.h"

CORE_API DWORD appMemCrc(const void* Data, INT Length, DWORD CRC = 0);
// CRC of the upper-cased text: equal for texts that differ only in case.
CORE_API DWORD appStrCrcCaps(const TCHAR* Text);
