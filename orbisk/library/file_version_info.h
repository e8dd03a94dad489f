// The ten standard strings of a file's version resource, read lazily and
// once. One global instance describes the running program file, the source
// of product name, version and description texts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vcl/object.h"

// The value indices and the version-resource names they read.
enum TVelmarVersionValue {
  vvCompanyName,       // "CompanyName"
  vvFileDescription,   // "FileDescription"
  vvFileVersion,       // "FileVersion"
  vvInternalName,      // "InternalName"
  vvLegalCopyright,    // "LegalCopyright"
  vvLegalTradeMarks,   // "LegalTradeMarks"
  vvOriginalFilename,  // "OriginalFilename"
  vvProductName,       // "ProductName"
  vvProductVersion,    // "ProductVersion"
  vvComments,          // "Comments"
};

class TVelmarFileVersionInfo : public TObject {
  VCL_CLASS(TVelmarFileVersionInfo, TObject)
 public:
  static constexpr int kValueCount = 10;

  // Translation: 8 hexadecimal digits naming the string table (language and
  // code page); empty takes the file's first translation. Nothing is read yet.
  explicit TVelmarFileVersionInfo(std::wstring fileName, std::wstring translation = L"");

  // "" for an index outside 0 to 9 (without loading); otherwise the value,
  // empty when the file has no such string.
  std::wstring GetValue(int index);
  bool HasVersionInfo();
  const std::wstring& FileName() const { return fileName_; }
  const std::wstring& Translation() const { return translation_; }

  static const wchar_t* ValueName(int index);

 protected:
  // The system's version-information calls; overridable for tests.
  virtual DWORD QueryVersionInfoSize(const std::wstring& fileName);
  virtual bool ReadVersionInfo(const std::wstring& fileName, std::vector<uint8_t>& buffer);

 private:
  void Load();

  std::wstring fileName_;
  std::wstring translation_;
  std::wstring values_[kValueCount];
  bool loaded_ = false;
  bool hasVersionInfo_ = false;
};

// The version information of the running program file (first translation).
TVelmarFileVersionInfo& ProgramVersionInfo();

// "040904E4" for language 0x0409 and code page 0x04E4.
std::wstring FormatTranslation(uint16_t language, uint16_t codePage);
