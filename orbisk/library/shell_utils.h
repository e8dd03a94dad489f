// The Windows shell for the rest of the program: well-known folders by a
// small index (with registry fallbacks), the Quick Launch folder, path
// combining and quoting, file attributes, and the autostart value under
// the current user's Run key.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The shell's special-folder location of a CSIDL as a file-system path
// (8-bit, at most 260 characters); empty when there is none.
std::string GetCsidlFolder(HWND owner, int csidl);
// The same through the shell's wide call, so a path with characters
// outside the system code page stays whole.
std::wstring WideGetCsidlFolder(HWND owner, int csidl);
// A registry value as text; empty when the key or value is missing or the
// value is no text.
std::wstring ReadRegistryText(HKEY rootKey, const std::wstring& key, const std::wstring& valueName);

// Special folders by index, without trailing backslash; empty when nothing
// answers:
//   0 none, 1 Windows, 2 system, 3 desktop, 4 personal documents, 5 start
//   menu, 6 start menu programs, 7 fonts, 8 application data, 9 music,
//   10 pictures, 11 videos, 12 send to, 13 startup, 14 program files,
//   15 all users' start menu, 16 all users' programs, 17 all users'
//   application data, 18 all users' documents.
constexpr uint8_t kSpecialFolderCount = 19;
std::string GetSpecialFolder(uint8_t index);
// The same as wide text (every folder the settings path is built from).
std::wstring WideGetSpecialFolder(uint8_t index);
// The application data folder's "Microsoft\Internet Explorer\Quick Launch";
// empty when there is no such folder.
std::string GetQuickLaunchFolder();

// Path and Base combined as the shell does (an absolute path stays, "."
// and ".." are resolved); Base gets a trailing backslash first (an empty
// base becomes "\"). Empty when the result would be too long.
std::string ExpandRelativePath(const std::string& base, const std::string& path);
std::wstring WideExpandRelativePath(const std::wstring& base, const std::wstring& path);

// In double quotes when it contains a blank (and is not quoted already).
std::wstring QuotePath(const std::wstring& path);
// Without surrounding double quotes.
std::wstring UnquotePath(const std::wstring& path);
// Keeps ASCII letters and digits and every character of Allowed.
std::wstring FilterFileNameChars(const std::wstring& text, const std::wstring& allowed);
// "C:" becomes "C:\"; anything else stays.
std::wstring AddDriveRootBackslash(const std::wstring& path);
// The deepest existing folder of Path ("C:\" for a missing folder below
// the root of C:); empty when none exists.
std::wstring GetExistingFolder(const std::wstring& path);
// True when the folder holds nothing but "." and ".." (also when it cannot
// be searched).
bool IsFolderEmpty(const std::wstring& folder);

DWORD WideGetFileAttributes(const std::wstring& path);
bool WideFileExists(const std::wstring& path);
bool WideDirectoryExists(const std::wstring& path);

// The value Name under the current user's
// "\Software\Microsoft\Windows\CurrentVersion\Run".
bool AutostartValueExists(const std::wstring& name);
// Enable writes Command as the value (creating the key when missing);
// disable deletes it. False when the key cannot be opened, the write fails
// or there was no value to delete.
bool SetAutostartValue(const std::wstring& name, const std::wstring& command, bool enable);
