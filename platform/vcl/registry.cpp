/*
 * Gives access to registry keys and values through one current key, and can redirect three
 * predefined roots below a key of the current user for the whole process. The redirection is set
 * up at program start from an environment variable and undone by RestoreRegistryRoots. In
 * TRegistry, key names are resolved by BaseKey, and opening a key replaces the current one. Reads
 * and writes of data fall back to the root when no key is open, while enumeration, deletion of
 * values and existence checks for values need an open key.
 */
#include "vcl/registry.h"

#include "vcl/exceptions.h"

namespace {

struct TRedirectedRoot {
  HKEY Root;
  const wchar_t* Name;
  HKEY Target;
};

// A Target other than nullptr is an open key this table owns. The table must stay above
// sandboxAtStart, whose initializer already uses it: objects in one source file are initialized in
// the order of their definition.
TRedirectedRoot redirectedRoots[] = {
    {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE", nullptr},
    {HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT", nullptr},
    {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER", nullptr},
};

// Takes effect before any code of the program asks the registry.
[[maybe_unused]] const bool sandboxAtStart = ApplyRegistrySandboxFromEnvironment();

}  // namespace

TRegDataType RegDataTypeOf(DWORD type) {
  switch (type) {
    case REG_SZ:
      return rdString;
    case REG_EXPAND_SZ:
      return rdExpandString;
    case REG_DWORD:
      return rdInteger;
    case REG_BINARY:
      return rdBinary;
    default:
      return rdUnknown;
  }
}

bool RedirectRegistryRoots(const std::wstring& key) {
  // Undoes an earlier redirection, so the new targets are opened below the real current user and
  // the old handles are closed.
  RestoreRegistryRoots();
  // Every target is opened below the real current user before the first
  // redirection changes what HKEY_CURRENT_USER means.
  for (TRedirectedRoot& root : redirectedRoots) {
    // With the key "Software\Test", the local machine root maps to
    // "Software\Test\HKEY_LOCAL_MACHINE".
    const std::wstring path = key + L"\\" + root.Name;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root.Target,
                        nullptr) != ERROR_SUCCESS) {
      // All or nothing: the targets opened so far are closed again and no root is left redirected.
      root.Target = nullptr;
      RestoreRegistryRoots();
      return false;
    }
  }
  for (const TRedirectedRoot& root : redirectedRoots) RegOverridePredefKey(root.Root, root.Target);
  return true;
}

void RestoreRegistryRoots() {
  for (TRedirectedRoot& root : redirectedRoots) {
    if (!root.Target) continue;
    // Passing nullptr gives the predefined key its normal meaning back; this comes before the
    // target is closed.
    RegOverridePredefKey(root.Root, nullptr);
    RegCloseKey(root.Target);
    root.Target = nullptr;
  }
}

bool ApplyRegistrySandboxFromEnvironment() {
  // Runs once per process; later calls return the first result, even if the variable has changed
  // since.
  static const bool applied = [] {
    wchar_t key[1024];
    DWORD length = GetEnvironmentVariableW(L"VCL_REGISTRY_SANDBOX", key, 1024);
    // 0 means the variable is unset or empty. When the buffer is too small the call returns the
    // size it needs, so 1024 or more means the text was not delivered.
    if (length == 0 || length >= 1024) return false;
    return RedirectRegistryRoots(std::wstring(key, length));
  }();
  return applied;
}

TRegistry::TRegistry(REGSAM access) : access_(access) { ApplyRegistrySandboxFromEnvironment(); }

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY rootKey) {
  if (rootKey == rootKey_) return;
  // The current key lies below the old root and would no longer fit the new one.
  CloseKey();
  rootKey_ = rootKey;
}

// A leading backslash means from the root, and is cut off. With a key open, "\Software" is looked
// up below the root but "Software" below the open key; with none open both start at the root.
HKEY TRegistry::BaseKey(const std::wstring& key, std::wstring& relative) const {
  if (!key.empty() && key[0] == L'\\') {
    relative = key.substr(1);
    return rootKey_;
  }
  relative = key;
  return currentKey_ ? currentKey_ : rootKey_;
}

bool TRegistry::OpenKey(const std::wstring& key, bool canCreate) {
  std::wstring relative;
  HKEY base = BaseKey(key, relative);
  HKEY opened = nullptr;
  LONG result;
  if (canCreate) {
    result = RegCreateKeyExW(base, relative.c_str(), 0, nullptr, 0, access_, nullptr, &opened, nullptr);
  } else {
    result = RegOpenKeyExW(base, relative.c_str(), 0, access_, &opened);
  }
  if (result != ERROR_SUCCESS) return false;
  // Closed only now, because the current key may be the base of the one just opened, and because a
  // failed open must leave it in place.
  CloseKey();
  currentKey_ = opened;
  currentPath_ = relative;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::wstring& key) {
  std::wstring relative;
  HKEY base = BaseKey(key, relative);
  HKEY opened = nullptr;
  // Asks for read access whatever access_ says, so it also works on keys the user may not write.
  if (RegOpenKeyExW(base, relative.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  CloseKey();
  currentKey_ = opened;
  currentPath_ = relative;
  return true;
}

void TRegistry::CloseKey() {
  if (currentKey_) RegCloseKey(currentKey_);
  currentKey_ = nullptr;
  currentPath_.clear();
}

// Probes with a handle of its own and leaves the current key alone.
bool TRegistry::KeyExists(const std::wstring& key) {
  std::wstring relative;
  HKEY base = BaseKey(key, relative);
  HKEY opened = nullptr;
  if (RegOpenKeyExW(base, relative.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

bool TRegistry::DeleteKey(const std::wstring& key) {
  std::wstring relative;
  HKEY base = BaseKey(key, relative);
  // An empty name or a lone backslash would aim the deletion at the base key itself.
  if (relative.empty()) return false;
  return RegDeleteTreeW(base, relative.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::HasSubKeys() {
  DWORD subKeys = 0;
  return currentKey_ && RegQueryInfoKeyW(currentKey_, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         subKeys > 0;
}

bool TRegistry::ValueExists(const std::wstring& name) {
  return currentKey_ && RegQueryValueExW(currentKey_, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool TRegistry::DeleteValue(const std::wstring& name) {
  return currentKey_ && RegDeleteValueW(currentKey_, name.c_str()) == ERROR_SUCCESS;
}

std::vector<std::wstring> TRegistry::GetValueNames() {
  std::vector<std::wstring> names;
  if (!currentKey_) return names;
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    // Set anew on each round, since the call replaces it with the length of the name it returned.
    // Any error ends the list, not just the end of the values.
    DWORD length = 16384;
    if (RegEnumValueW(currentKey_, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

std::vector<std::wstring> TRegistry::GetKeyNames() {
  std::vector<std::wstring> names;
  if (!currentKey_) return names;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(currentKey_, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

// A missing value gives an empty string, while one of another type raises. Expandable strings are
// returned with their variables unexpanded.
std::wstring TRegistry::ReadString(const std::wstring& name) {
  HKEY key = currentKey_ ? currentKey_ : rootKey_;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
  if (type != REG_SZ && type != REG_EXPAND_SZ) throw ERegistryException(L"Invalid data type for \"" + name + L"\"");
  // One character more than the stored data. "AB" stored with its terminator has 6 bytes, so the
  // buffer holds 4 characters; the read returns 6 bytes, which makes 3 characters, and stripping
  // the trailing nulls leaves 2. Data stored without a terminator comes out the same.
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) !=
      ERROR_SUCCESS)
    return {};
  value.resize(bytes / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return value;
}

// Unlike ReadString, a missing value raises here too.
int32_t TRegistry::ReadInteger(const std::wstring& name) {
  HKEY key = currentKey_ ? currentKey_ : rootKey_;
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof data;
  LONG result = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  if (result != ERROR_SUCCESS || type != REG_DWORD)
    throw ERegistryException(L"Invalid data type for \"" + name + L"\"");
  // Keeps the bits, so a stored 0xFFFFFFFF reads as -1; WriteInteger does the reverse.
  return static_cast<int32_t>(data);
}

void TRegistry::WriteData(const std::wstring& name, DWORD type, const void* data, DWORD size) {
  HKEY key = currentKey_ ? currentKey_ : rootKey_;
  if (RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
    throw ERegistryException(L"Failed to set data for \"" + name + L"\"");
}

void TRegistry::WriteString(const std::wstring& name, const std::wstring& value) {
  // The size is in bytes and includes the terminator, as the registry expects for strings: "AB" is
  // written as 6 bytes.
  WriteData(name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void TRegistry::WriteExpandString(const std::wstring& name, const std::wstring& value) {
  WriteData(name, REG_EXPAND_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void TRegistry::WriteInteger(const std::wstring& name, int32_t value) {
  DWORD data = static_cast<DWORD>(value);
  WriteData(name, REG_DWORD, &data, sizeof data);
}

// Asks for no data, only type and size.
bool TRegistry::GetDataInfo(const std::wstring& name, DWORD& type, DWORD& size) {
  HKEY key = currentKey_ ? currentKey_ : rootKey_;
  type = REG_NONE;
  size = 0;
  return RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}

TRegDataType TRegistry::GetDataType(const std::wstring& name) {
  DWORD type = 0;
  DWORD size = 0;
  // A missing value and a type outside the mapping both give rdUnknown.
  return GetDataInfo(name, type, size) ? RegDataTypeOf(type) : rdUnknown;
}

int32_t TRegistry::ReadBinaryData(const std::wstring& name, void* buffer, int32_t size) {
  DWORD type = 0;
  DWORD dataSize = 0;
  if (!GetDataInfo(name, type, dataSize)) return 0;
  // A negative size is ruled out before the cast, which would turn it into a huge one. A buffer
  // that is too small raises instead of returning part of the data.
  if (type != REG_BINARY || size < 0 || dataSize > static_cast<DWORD>(size))
    throw ERegistryException(L"Invalid data type for \"" + name + L"\"");
  HKEY key = currentKey_ ? currentKey_ : rootKey_;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, static_cast<BYTE*>(buffer), &dataSize) != ERROR_SUCCESS)
    return 0;
  // The number of bytes actually read, which may be less than size; 0 also stands for a missing
  // value.
  return static_cast<int32_t>(dataSize);
}

void TRegistry::WriteBinaryData(const std::wstring& name, const void* buffer, int32_t size) {
  WriteData(name, REG_BINARY, buffer, static_cast<DWORD>(size));
}
