/*
 * Redirects HKEY_CURRENT_USER to a scratch key for the object's lifetime and works on the
 * autostart value there. SetAutorun, ClearAutorun and Autorun use the ordinary path, which the
 * override leads into the sandbox.
 */
#include "registry_sandbox.h"

#include <vector>

namespace Oxlet::WindowTesting {

namespace {

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"Quindle Nimbrel";
constexpr wchar_t kSandboxKey[] = L"Software\\NimbrelWindowTests\\Registry";

}  // namespace

// Clears leftovers of an earlier run, and opens the key before the override changes what the path
// means.
RegistrySandbox::RegistrySandbox() {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kSandboxKey);
  ::RegCreateKeyExW(HKEY_CURRENT_USER, kSandboxKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_, nullptr);
  ::RegOverridePredefKey(HKEY_CURRENT_USER, root_);
}

// The override is lifted first, so that the final delete reaches the real scratch key.
RegistrySandbox::~RegistrySandbox() {
  ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  ::RegCloseKey(root_);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kSandboxKey);
}

void RegistrySandbox::SetAutorun(const std::wstring& value) {
  HKEY run = nullptr;
  ::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &run, nullptr);
  ::RegSetValueExW(run, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(run);
}

void RegistrySandbox::ClearAutorun() { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue); }

std::wstring RegistrySandbox::Autorun() const {
  wchar_t value[1024] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t);
  DWORD type = 0;
  if (::RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, RRF_RT_ANY, &type, value, &size) != ERROR_SUCCESS) {
    return L"<absent>";
  }
  return value;
}

}  // namespace Oxlet::WindowTesting
