// The version of a system library, as its DllGetVersion reports it.
#pragma once

#include <windows.h>

namespace wtl {

// The major version of the library (loaded for the question); 0 when it
// cannot be loaded or does not say.
DWORD GetModuleMajorVersion(const wchar_t* library);

}  // namespace wtl
