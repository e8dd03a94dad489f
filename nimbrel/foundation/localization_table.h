// LocalizationStringTable: the translations of the server's user-visible
// texts. Every built-in text is its own key: callers pass the Korean text
// as it stands in our (UTF-8) sources, the table compares it in code page
// 949 as the keys of the language files are compared, and answers the
// current language's text or the built-in text itself.
//
//   TraceLog(TraceShare, TranslateNarrow("공유 해제됨: %s"), name.c_str());
//   SetWindowTextW(window, Translate("환경설정"));
#pragma once

#include <istream>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/critical_section.h"
#include "foundation/noncopyable.h"

namespace Oxlet {

// The code page in which keys are compared.
constexpr unsigned kLocalizationKeyCodePage = 949;

class LocalizationStringTable : private Noncopyable {
 public:
  LocalizationStringTable() = default;
  virtual ~LocalizationStringTable() = default;

  // Replaces the translations with the pairs of the stream, which stands
  // after the four header lines. An over-long or malformed line empties the
  // table and answers false. A translation whose printf conversions differ
  // from its key's (or that holds %n) is left out, so the built-in text
  // stays in force for it. Texts handed out before stay readable, but the
  // next call of Translate gives the new language.
  bool LoadFromStream(std::istream& in);

  // Cached by the address of the built-in text: the answer for one address
  // is made once per load and stays at a fixed address for the whole run.
  const wchar_t* Translate(const char* builtIn);
  const char* TranslateNarrow(const char* builtIn);
  // Uncached copies.
  std::string TranslateToString(const char* builtIn);
  // The text is looked up in code page 949; without a translation it comes
  // back unchanged.
  std::wstring TranslateWide(const std::wstring& text);

  size_t GetTranslationCount();

 private:
  // The key of a built-in text, and whether a translation exists for it.
  const std::string* Find(const char* builtIn);

  CriticalSection lock_;
  std::map<std::string, std::string> translations_;
  std::unordered_map<const char*, std::wstring> wideCache_;
  std::unordered_map<const char*, std::string> narrowCache_;
  // Caches of earlier loads: their texts may still be in use by a caller.
  std::list<std::unordered_map<const char*, std::wstring>> retiredWide_;
  std::list<std::unordered_map<const char*, std::string>> retiredNarrow_;
};

// The process's one table, built on first use.
LocalizationStringTable& GetLocalizationTable();

// The table's cached translations, for window texts and for formats.
const wchar_t* Translate(const char* builtIn);
const char* TranslateNarrow(const char* builtIn);

// A UTF-8 text as the code page 949 key the table compares.
std::string LocalizationKey(const std::string& utf8Text);

}  // namespace Oxlet
