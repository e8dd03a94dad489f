// Fixtures of the installer, uninstaller and file-type tests: folders
// below C:\orb\g\, a registry sandbox for all three roots the installation
// writes to, and a dump of a registry tree to compare before and after.
#pragma once

#include <windows.h>

#include <string>

#include "vcl/registry.h"

#include "test_files.h"

// C:\orb\g\NAME\, emptied (made when missing).
inline std::wstring FreshFolder(const std::wstring& name) {
  CreateDirectoryW(L"C:\\orb", nullptr);
  CreateDirectoryW(L"C:\\orb\\g", nullptr);
  const std::wstring folder = L"C:\\orb\\g\\" + name + L"\\";
  RemoveTestFolder(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

inline bool PathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT and HKEY_CURRENT_USER of this
// process live below a fresh key of the real current user while it lives.
class TRegistryRootsSandbox {
 public:
  TRegistryRootsSandbox() : path_(L"Software\\OrbiskTests\\Roots" + std::to_wstring(GetCurrentProcessId())) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    ok_ = RedirectRegistryRoots(path_);
  }
  ~TRegistryRootsSandbox() {
    RestoreRegistryRoots();
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  TRegistryRootsSandbox(const TRegistryRootsSandbox&) = delete;
  TRegistryRootsSandbox& operator=(const TRegistryRootsSandbox&) = delete;
  bool Ok() const { return ok_; }

 private:
  std::wstring path_;
  bool ok_ = false;
};

// Every key below Root\Key with its values (name, type, data as text),
// one line each, in enumeration order; "" for a missing key.
inline std::wstring DumpRegistry(HKEY root, const std::wstring& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.empty() ? nullptr : key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return L"";
  std::wstring out = L"[" + key + L"]\n";
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    DWORD nameLength = 512;
    BYTE data[2048];
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    if (RegEnumValueW(opened, i, name, &nameLength, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    out += std::wstring(name, nameLength) + L"=" + std::to_wstring(type) + L":";
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      std::wstring text(reinterpret_cast<const wchar_t*>(data), dataSize / sizeof(wchar_t));
      while (!text.empty() && text.back() == L'\0') text.pop_back();
      out += text;
    } else if (type == REG_DWORD) {
      out += std::to_wstring(*reinterpret_cast<const DWORD*>(data));
    } else {
      out += std::to_wstring(dataSize) + L" bytes";
    }
    out += L"\n";
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = 256;
    if (RegEnumKeyExW(opened, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out += DumpRegistry(root, (key.empty() ? L"" : key + L"\\") + std::wstring(name, nameLength));
  }
  RegCloseKey(opened);
  return out;
}

// Writes a string value below Root, making the key.
inline void PutRegistryText(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value) {
  HKEY made = nullptr;
  RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr);
  RegSetValueExW(made, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(made);
}

// A string value; "<missing>" when the key or the value is missing.
inline std::wstring GetRegistryText(HKEY root, const std::wstring& key, const std::wstring& name) {
  wchar_t data[2048];
  DWORD size = sizeof data;
  DWORD type = 0;
  if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type,
                   data, &size) != ERROR_SUCCESS)
    return L"<missing>";
  return data;
}
