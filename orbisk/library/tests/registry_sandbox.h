// Redirects HKEY_CURRENT_USER of the test process to a fresh key below the
// real one while it lives, so a test can give the user shell folders of
// its own without touching the prefix that other test programs share.
#pragma once

#include <windows.h>

#include <string>

class TRegistrySandbox {
 public:
  TRegistrySandbox() : path_(L"Software\\OrbiskTests\\Sandbox" + std::to_wstring(GetCurrentProcessId())) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, key_);
  }
  ~TRegistrySandbox() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  TRegistrySandbox(const TRegistrySandbox&) = delete;
  TRegistrySandbox& operator=(const TRegistrySandbox&) = delete;

  // The user's shell folder Name ("AppData", "Personal", ...) becomes Folder.
  void SetUserShellFolder(const std::wstring& name, const std::wstring& folder) {
    HKEY folders = nullptr;
    RegCreateKeyExW(key_, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", 0, nullptr,
                    0, KEY_ALL_ACCESS, nullptr, &folders, nullptr);
    RegSetValueExW(folders, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(folders);
  }

 private:
  std::wstring path_;
  HKEY key_ = nullptr;
};
