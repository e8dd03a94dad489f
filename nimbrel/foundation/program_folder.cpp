/*
 * Finds the folder of the running program and makes a given folder the current directory; an empty
 * folder, the sign of a failed lookup, changes nothing.
 */
#include "foundation/program_folder.h"

#include <windows.h>

#include <vector>

namespace Oxlet {

std::wstring FolderOfProgramPath(const std::wstring& programPath) {
  size_t slash = programPath.rfind(L'\\');
  if (slash == std::wstring::npos || slash == 0) return {};
  return programPath.substr(0, slash);
}

std::wstring GetProgramFolder() {
  // Long enough for any path the system can give, also beyond 260 units.
  std::vector<wchar_t> buffer(32768);
  DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  // A result that fills the buffer means the path was cut.
  if (length == 0 || length >= buffer.size()) return {};
  return FolderOfProgramPath(std::wstring(buffer.data(), length));
}

void SetCurrentDirectoryToFolder(const std::wstring& folder) {
  if (folder.empty()) return;
  std::wstring path = folder;
  // "C:" alone means the current directory on drive C, not its root.
  if (path.back() != L'\\') path += L'\\';
  SetCurrentDirectoryW(path.c_str());
}

void SetCurrentDirectoryToModule() { SetCurrentDirectoryToFolder(GetProgramFolder()); }

}  // namespace Oxlet
