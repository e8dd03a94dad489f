/*
 * Keeps this program's entry under the current user's Run key by reading it, writing it and
 * deleting it. Each operation opens the key for itself with just the access it needs and closes it
 * again. Deletion first asks the same question that tells whether autostart is on, so both agree
 * on whose value is stored.
 */
#include "window/autorun.h"

#include <windows.h>

#include <vector>

#include "window/main_frame.h"

namespace Oxlet {

namespace {

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"Quindle Nimbrel";

}  // namespace

bool NamesProgram(const std::wstring& stored, const std::wstring& program) {
  // Without the empty test, an empty stored value would equal an empty program path.
  return !program.empty() && (stored == program || stored == L"\"" + program + L"\"");
}

bool ReadAutorunValue(std::wstring& value) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD size = 0;
  LONG read = ::RegQueryValueExW(key, kRunValue, nullptr, &type, nullptr, &size);
  // One extra zero unit keeps the buffer non-empty and terminated: a size of 10 bytes gives 6
  // units.
  std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
  if (read == ERROR_SUCCESS && type == REG_SZ) {
    read = ::RegQueryValueExW(key, kRunValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  }
  ::RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_SZ) return false;
  // Registry strings may or may not carry their terminator, so the text ends at the first zero or
  // at the stored size.
  value.assign(text.data(), wcsnlen(text.data(), size / sizeof(wchar_t)));
  return true;
}

bool IsAutorunOfThisProgram() {
  std::wstring value;
  return ReadAutorunValue(value) && NamesProgram(value, GetProgramPath());
}

bool RegisterAutorun() {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const std::wstring quoted = L"\"" + GetProgramPath() + L"\"";
  // The size is in bytes and includes the terminator: a 10-character path becomes 12 with quotes,
  // 13 units, 26 bytes.
  const LONG written = ::RegSetValueExW(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(quoted.c_str()),
                                        static_cast<DWORD>((quoted.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  return written == ERROR_SUCCESS;
}

void UnregisterAutorun() {
  if (!IsAutorunOfThisProgram()) return;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  ::RegDeleteValueW(key, kRunValue);
  ::RegCloseKey(key);
}

}  // namespace Oxlet
