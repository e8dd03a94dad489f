// Registry access of the class library: one open key below a root key,
// and the registry sandbox of a program started by a test.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/object.h"

// The kinds of value data as the library names them.
VCL_ENUM(TRegDataType, rdUnknown, rdString, rdExpandString, rdInteger, rdBinary);

// The library's kind of a system value type (REG_SZ ...).
TRegDataType RegDataTypeOf(DWORD type);

class TRegistry : public TObject {
  VCL_CLASS(TRegistry, TObject)
 public:
  explicit TRegistry(REGSAM access = KEY_ALL_ACCESS);
  ~TRegistry() override;

  HKEY RootKey() const { return rootKey_; }
  void SetRootKey(HKEY rootKey);
  HKEY CurrentKey() const { return currentKey_; }

  // Opens Key (relative to the current key, or to the root key when it
  // starts with a backslash); CanCreate creates a missing key.
  bool OpenKey(const std::wstring& key, bool canCreate);
  bool OpenKeyReadOnly(const std::wstring& key);
  void CloseKey();
  bool KeyExists(const std::wstring& key);
  // Deletes the key with every key and value below it.
  bool DeleteKey(const std::wstring& key);
  bool HasSubKeys();

  bool ValueExists(const std::wstring& name);
  bool DeleteValue(const std::wstring& name);
  std::vector<std::wstring> GetValueNames();
  std::vector<std::wstring> GetKeyNames();

  // Readers raise ERegistryException 'Invalid data type for "NAME"' when the
  // value has another type; a missing string reads as empty text.
  std::wstring ReadString(const std::wstring& name);
  int32_t ReadInteger(const std::wstring& name);
  bool ReadBool(const std::wstring& name) { return ReadInteger(name) != 0; }
  // Writers raise ERegistryException 'Failed to set data for "NAME"'.
  void WriteString(const std::wstring& name, const std::wstring& value);
  void WriteExpandString(const std::wstring& name, const std::wstring& value);
  void WriteInteger(const std::wstring& name, int32_t value);
  void WriteBool(const std::wstring& name, bool value) { WriteInteger(name, value ? 1 : 0); }

  // The kind of a value; rdUnknown when there is none or the kind is
  // another one.
  TRegDataType GetDataType(const std::wstring& name);
  // The type and size in bytes of a value; false when there is none.
  bool GetDataInfo(const std::wstring& name, DWORD& type, DWORD& size);
  // Reads a binary value into Buffer and answers the number of bytes read
  // (0 for a missing value); raises 'Invalid data type for "NAME"' for
  // another type or a value larger than Size.
  int32_t ReadBinaryData(const std::wstring& name, void* buffer, int32_t size);
  void WriteBinaryData(const std::wstring& name, const void* buffer, int32_t size);

 private:
  HKEY BaseKey(const std::wstring& key, std::wstring& relative) const;
  void WriteData(const std::wstring& name, DWORD type, const void* data, DWORD size);

  HKEY rootKey_ = HKEY_CURRENT_USER;
  HKEY currentKey_ = nullptr;
  std::wstring currentPath_;
  REGSAM access_;
};

// Redirects HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT and HKEY_CURRENT_USER of
// the process below HKEY_CURRENT_USER\Key, each to a key of its own name
// there ("...\Key\HKEY_LOCAL_MACHINE", ...), made when missing. False (and
// nothing redirected) when a key cannot be made. RestoreRegistryRoots ends
// the redirection.
bool RedirectRegistryRoots(const std::wstring& key);
void RestoreRegistryRoots();
// A program started by a test runs in such a sandbox when the environment
// names the key: VCL_REGISTRY_SANDBOX=KEY. Applied once, when the unit
// starts and before the first registry object is made; answers whether the
// roots are redirected.
bool ApplyRegistrySandboxFromEnvironment();
