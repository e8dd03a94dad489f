// Registry access of the class library: one open key below a root key.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/object.h"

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
  bool DeleteKey(const std::wstring& key);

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
