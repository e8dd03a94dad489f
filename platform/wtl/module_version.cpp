/*
 * Loads a library, asks its DllGetVersion for the major version and answers 0 when a step fails.
 */
#include "wtl/module_version.h"

#include <shlwapi.h>

namespace wtl {

DWORD GetModuleMajorVersion(const wchar_t* library) {
  HMODULE module = ::LoadLibraryW(library);
  if (module == nullptr) return 0;
  DWORD major = 0;
  auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(::GetProcAddress(module, "DllGetVersion"));
  if (getVersion != nullptr) {
    DLLVERSIONINFO info{};
    // DllGetVersion reads cbSize to tell which structure it was given.
    info.cbSize = sizeof(info);
    if (SUCCEEDED(getVersion(&info))) major = info.dwMajorVersion;
  }
  ::FreeLibrary(module);
  return major;
}

}  // namespace wtl
