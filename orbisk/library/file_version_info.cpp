/*
 * Reads the text entries of a file's version resource into an array on the first query and answers
 * later queries from that array. GetValue and HasVersionInfo both go through Load, which asks for
 * the size, reads the whole block, settles the translation and then looks up each name below it.
 * The system calls that fetch the block sit behind virtual methods, so Load parses whatever block
 * those supply. ProgramVersionInfo applies this to the running module.
 */
#include "orbisk/library/file_version_info.h"

#include <cstdio>

namespace {

// The order must match TVelmarVersionValue, because one index picks both the name here and the
// entry in values_.
const wchar_t* const kValueNames[TVelmarFileVersionInfo::kValueCount] = {
    L"CompanyName",      L"FileDescription", L"FileVersion",   L"InternalName",   L"LegalCopyright",
    L"LegalTradeMarks", L"OriginalFilename", L"ProductName", L"ProductVersion", L"Comments",
};

std::wstring ModuleFileName() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    // A length equal to the buffer size means the path was cut off, so the buffer doubles, from
    // 260 to 520 and so on. A failed call returns 0 and gives an empty name.
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace

std::wstring FormatTranslation(uint16_t language, uint16_t codePage) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%08X", (static_cast<unsigned>(language) << 16) | codePage);
  return text;
}

TVelmarFileVersionInfo::TVelmarFileVersionInfo(std::wstring fileName, std::wstring translation)
    : fileName_(std::move(fileName)), translation_(std::move(translation)) {}

const wchar_t* TVelmarFileVersionInfo::ValueName(int index) {
  return index >= 0 && index < kValueCount ? kValueNames[index] : L"";
}

DWORD TVelmarFileVersionInfo::QueryVersionInfoSize(const std::wstring& fileName) {
  DWORD handle = 0;
  return GetFileVersionInfoSizeW(fileName.c_str(), &handle);
}

bool TVelmarFileVersionInfo::ReadVersionInfo(const std::wstring& fileName, std::vector<uint8_t>& buffer) {
  return GetFileVersionInfoW(fileName.c_str(), 0, static_cast<DWORD>(buffer.size()), buffer.data()) != FALSE;
}

void TVelmarFileVersionInfo::Load() {
  if (loaded_) return;
  loaded_ = true;  // a failure is not retried
  DWORD size = QueryVersionInfoSize(fileName_);
  if (size == 0) return;
  std::vector<uint8_t> buffer(size);
  if (ReadVersionInfo(fileName_, buffer)) {
    void* data = nullptr;
    UINT length = 0;
    if (translation_.empty() && VerQueryValueW(buffer.data(), L"\\VarFileInfo\\Translation", &data, &length) &&
        length == 4) {
      // The entry stores the language word before the code page, the order FormatTranslation
      // expects.
      const uint16_t* words = static_cast<const uint16_t*>(data);
      translation_ = FormatTranslation(words[0], words[1]);
    }
    for (int i = 0; i < kValueCount; ++i) {
      std::wstring path = L"\\StringFileInfo\\" + translation_ + L"\\" + kValueNames[i];
      if (VerQueryValueW(buffer.data(), path.c_str(), &data, &length) && data && length > 0) {
        // The reported length includes the terminating null, which would otherwise stay inside the
        // string and spoil comparisons and joins.
        std::wstring value(static_cast<const wchar_t*>(data), length);
        while (!value.empty() && value.back() == L'\0') value.pop_back();
        values_[i] = value;
      }
    }
  }
  hasVersionInfo_ = true;
}

std::wstring TVelmarFileVersionInfo::GetValue(int index) {
  if (index < 0 || index >= kValueCount) return {};
  Load();
  return values_[index];
}

bool TVelmarFileVersionInfo::HasVersionInfo() {
  Load();
  return hasVersionInfo_;
}

TVelmarFileVersionInfo& ProgramVersionInfo() {
  static TVelmarFileVersionInfo info(ModuleFileName());
  return info;
}
