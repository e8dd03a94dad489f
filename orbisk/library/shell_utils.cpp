/*
 * Wraps Windows shell, registry and path calls behind plain functions that mostly report failure
 * as an empty string or false. Folder lookups run through one wide function, which picks a system
 * call, a shell query or a registry read by index; the 8-bit variants convert its result. The path
 * helpers take strings and return new ones, and nothing is kept between calls. The autostart
 * functions open the current user's Run key afresh on each call.
 */
#include "orbisk/library/shell_utils.h"

#include <shlobj.h>
#include <shlwapi.h>

#include "orbisk/library/system_utils.h"
#include "vcl/exceptions.h"
#include "vcl/file_utils.h"
#include "vcl/registry.h"
#include "vcl/text_utils.h"

namespace {

const wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t kRunKey[] = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

struct TSpecialFolder {
  int Csidl;                  // -1: none
  const wchar_t* ShellFolder; // the fallback value under the Shell Folders key
};

// Indexes 1 and 2 come from system calls, index 14 falls back to the
// program-files value of the machine.
const TSpecialFolder kSpecialFolders[kSpecialFolderCount] = {
    {-1, nullptr},   {-1, nullptr},          {-1, nullptr},        {0x10, L"Desktop"},
    {0x05, L"Personal"}, {0x0B, L"Start Menu"}, {0x02, L"Programs"}, {0x14, L"Fonts"},
    {0x1A, L"AppData"},  {0x0D, L"My Music"},   {0x27, L"My Pictures"}, {0x0E, L"My Video"},
    {0x09, L"SendTo"},   {0x07, L"Startup"},    {0x26, nullptr},     {0x16, nullptr},
    {0x17, nullptr},     {0x23, nullptr},       {0x2E, nullptr},
};

}  // namespace

std::wstring WideGetCsidlFolder(HWND owner, int csidl) {
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(owner, csidl, &items)) || !items) return {};
  // The extra element keeps the buffer one character longer than the MAX_PATH that the shell call
  // may fill.
  wchar_t path[MAX_PATH + 1] = {};
  bool found = SHGetPathFromIDListW(items, path) != FALSE;
  // The shell allocated the item list and the caller owns it, so it is freed before the result is
  // looked at. A virtual folder has a list but no file-system path; that case yields an empty
  // string.
  CoTaskMemFree(items);
  return found ? std::wstring(path) : std::wstring();
}

std::string GetCsidlFolder(HWND owner, int csidl) { return WideToAnsi(WideGetCsidlFolder(owner, csidl)); }

std::wstring ReadRegistryText(HKEY rootKey, const std::wstring& key, const std::wstring& valueName) {
  // A missing key or value is answered by the tests, while the catch covers a value that
  // ReadString refuses to read as text. Callers therefore see one outcome, an empty string, and
  // need no handler of their own.
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(rootKey);
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(valueName)) return {};
    return registry.ReadString(valueName);
  } catch (const ERegistryException&) {
    return {};
  }
}

// The sources are tried in order: system call, shell query by CSIDL, then registry. Index 8, for
// example, asks the shell for 0x1A and reads the value "AppData" if that gives nothing. The range
// test must stay first, because the index goes straight into the table.
std::wstring WideGetSpecialFolder(uint8_t index) {
  if (index >= kSpecialFolderCount) return {};
  if (index == 1) return GetWindowsFolder();
  if (index == 2) return GetSystemFolder();
  const TSpecialFolder& folder = kSpecialFolders[index];
  if (folder.Csidl < 0) return {};
  std::wstring path = WideGetCsidlFolder(nullptr, folder.Csidl);
  if (!path.empty()) return path;
  // Entries with a fallback name end here, even if the registry value is empty too. Index 14 has
  // no name in the table and so reaches the machine-wide lookup below.
  if (folder.ShellFolder) return ReadRegistryText(HKEY_CURRENT_USER, kShellFoldersKey, folder.ShellFolder);
  if (index == 14) {
    return ReadRegistryText(HKEY_LOCAL_MACHINE, L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir");
  }
  return {};
}

std::string GetSpecialFolder(uint8_t index) { return WideToAnsi(WideGetSpecialFolder(index)); }

std::string GetQuickLaunchFolder() {
  // Index 8 is application data. Without it the function stops, since the rest of the path alone
  // would be relative to the current directory.
  std::string appData = GetSpecialFolder(8);
  if (appData.empty()) return {};
  if (appData.back() != '\\') appData += '\\';
  std::string folder = appData + "Microsoft\\Internet Explorer\\Quick Launch";
  return DirectoryExists(AnsiToWide(folder)) ? folder : std::string();
}

std::string ExpandRelativePath(const std::string& base, const std::string& path) {
  std::string folder = base.empty() || base.back() != '\\' ? base + '\\' : base;
  // PathCombine expects a buffer of MAX_PATH characters and returns null when the result does not
  // fit. As an example, base "C:\Data" and path "..\a.txt" give "C:\a.txt".
  char combined[MAX_PATH] = {};
  if (!PathCombineA(combined, folder.c_str(), path.c_str())) return {};
  return combined;
}

std::wstring WideExpandRelativePath(const std::wstring& base, const std::wstring& path) {
  std::wstring folder = base.empty() || base.back() != L'\\' ? base + L'\\' : base;
  wchar_t combined[MAX_PATH] = {};
  if (!PathCombineW(combined, folder.c_str(), path.c_str())) return {};
  return combined;
}

std::wstring QuotePath(const std::wstring& path) {
  // A path without blanks comes back unchanged, so "C:\a.exe" stays bare while "C:\My App\a.exe"
  // gains quotes.
  if (path.find(L' ') == std::wstring::npos) return path;
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') return path;
  return L"\"" + path + L"\"";
}

std::wstring UnquotePath(const std::wstring& path) {
  // The length test keeps a single quote character from counting as both the opening and the
  // closing one. Two quotes with nothing between them give an empty string.
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') return path.substr(1, path.size() - 2);
  return path;
}

std::wstring FilterFileNameChars(const std::wstring& text, const std::wstring& allowed) {
  std::wstring result;
  for (wchar_t c : text) {
    bool asciiLetterOrDigit = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
    // The ranges are compared directly, so the result does not depend on the locale. With "_"
    // allowed, "Été_1 b" becomes "t_1b".
    if (asciiLetterOrDigit || allowed.find(c) != std::wstring::npos) result += c;
  }
  return result;
}

std::wstring AddDriveRootBackslash(const std::wstring& path) {
  // Windows reads a bare "C:" as the current directory of that drive, so the backslash is needed
  // to name its root.
  return path.size() == 2 && path[1] == L':' ? path + L'\\' : path;
}

// Cuts one path component at a time until a folder exists. If only "C:\A" is there, "C:\A\B\C"
// goes to "C:\A\B" and then to "C:\A". Once just "C:" is left, the backslash is added for the test
// and for the result. A relative path with no existing part runs out of backslashes and ends
// empty.
std::wstring GetExistingFolder(const std::wstring& path) {
  std::wstring folder = ExcludeTrailingPathDelimiter(path);
  while (!folder.empty() && !WideDirectoryExists(AddDriveRootBackslash(folder))) {
    size_t cut = folder.rfind(L'\\');
    folder = cut == std::wstring::npos ? std::wstring() : folder.substr(0, cut);
  }
  return AddDriveRootBackslash(folder);
}

bool IsFolderEmpty(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((IncludeTrailingPathDelimiter(folder) + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return true;
  bool empty = true;
  // The search usually delivers "." and ".." first, so a first hit proves nothing. The loop ends
  // at the first other name, and the handle is closed on either outcome.
  do {
    std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") empty = false;
  } while (empty && FindNextFileW(search, &entry));
  FindClose(search);
  return empty;
}

DWORD WideGetFileAttributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

bool WideFileExists(const std::wstring& path) { return FileExists(path); }

bool WideDirectoryExists(const std::wstring& path) { return DirectoryExists(path); }

bool AutostartValueExists(const std::wstring& name) {
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  return registry.OpenKeyReadOnly(kRunKey) && registry.ValueExists(name);
}

// The command is stored exactly as given; a program path with blanks has to be quoted by the
// caller, for instance with QuotePath.
bool SetAutostartValue(const std::wstring& name, const std::wstring& command, bool enable) {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKey(kRunKey, true)) return false;
  if (!enable) return registry.DeleteValue(name);
  try {
    registry.WriteString(name, command);
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}
