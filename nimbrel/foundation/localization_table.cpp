/*
 * Keeps the translations by code page key and answers look-ups with the translation or the text
 * itself. The pointer-returning look-ups search the translations once for an address and then
 * answer from a cache, which also holds texts without a translation. A load retires both caches
 * before it refills the translations. The public methods take the lock, and Find relies on its
 * caller holding it.
 */
#include "foundation/localization_table.h"

#include "foundation/format_conversions.h"
#include "foundation/language_line.h"
#include "foundation/text_conversion.h"

namespace Oxlet {

std::string LocalizationKey(const std::string& utf8Text) {
  return WideToCodePage(Utf8ToWide(utf8Text), kLocalizationKeyCodePage);
}

bool LocalizationStringTable::LoadFromStream(std::istream& in) {
  ScopedLock lock(lock_);
  // Moving a map keeps its nodes, so the texts stay where callers saw them.
  retiredWide_.push_back(std::move(wideCache_));
  retiredNarrow_.push_back(std::move(narrowCache_));
  // A moved-from map may hold anything, and a leftover entry would go on answering in the old
  // language.
  wideCache_.clear();
  narrowCache_.clear();
  // No caller holds a pointer into this map: the look-ups hand out cached texts or copies, so it
  // can be emptied at once.
  translations_.clear();

  std::string line;
  std::string key;
  std::string value;
  for (;;) {
    LineRead read = ReadBoundedLine(in, kLanguageBodyLineBytes, line);
    if (read == LineRead::End) break;
    LanguageLineKind kind = read == LineRead::TooLong ? LanguageLineKind::Invalid : ParseLanguageLine(line, key, value);
    if (kind == LanguageLineKind::Empty) continue;
    if (kind == LanguageLineKind::Invalid) {
      // Pairs read before the bad line go too, so the table is never left half translated.
      translations_.clear();
      return false;
    }
    // Callers use the translation as a format with the key's arguments; a "%s" answered by "%d"
    // would misread them.
    if (!TranslationKeepsFormat(key, value)) continue;
    // For a repeated key the first pair stays, as emplace does not overwrite.
    translations_.emplace(LocalizationKey(key), value);
  }
  return true;
}

const std::string* LocalizationStringTable::Find(const char* builtIn) {
  auto found = translations_.find(LocalizationKey(builtIn));
  return found == translations_.end() ? nullptr : &found->second;
}

const wchar_t* LocalizationStringTable::Translate(const char* builtIn) {
  ScopedLock lock(lock_);
  // The pointer is compared, not the characters: pass a literal or another text that stays
  // unchanged at its address. A reused buffer would get the answer for its earlier content.
  auto cached = wideCache_.find(builtIn);
  if (cached != wideCache_.end()) return cached->second.c_str();
  const std::string* translation = Find(builtIn);
  std::wstring text = Utf8ToWide(translation != nullptr ? *translation : std::string(builtIn));
  // Later insertions may rehash the map but do not move its elements, so this pointer stays valid.
  return wideCache_.emplace(builtIn, std::move(text)).first->second.c_str();
}

const char* LocalizationStringTable::TranslateNarrow(const char* builtIn) {
  ScopedLock lock(lock_);
  auto cached = narrowCache_.find(builtIn);
  if (cached != narrowCache_.end()) return cached->second.c_str();
  const std::string* translation = Find(builtIn);
  std::string text = translation != nullptr ? *translation : std::string(builtIn);
  return narrowCache_.emplace(builtIn, std::move(text)).first->second.c_str();
}

std::string LocalizationStringTable::TranslateToString(const char* builtIn) {
  ScopedLock lock(lock_);
  const std::string* translation = Find(builtIn);
  return translation != nullptr ? *translation : std::string(builtIn);
}

std::wstring LocalizationStringTable::TranslateWide(const std::wstring& text) {
  ScopedLock lock(lock_);
  auto found = translations_.find(WideToCodePage(text, kLocalizationKeyCodePage));
  return found == translations_.end() ? text : Utf8ToWide(found->second);
}

size_t LocalizationStringTable::GetTranslationCount() {
  ScopedLock lock(lock_);
  return translations_.size();
}

LocalizationStringTable& GetLocalizationTable() {
  static LocalizationStringTable table;
  return table;
}

const wchar_t* Translate(const char* builtIn) { return GetLocalizationTable().Translate(builtIn); }

const char* TranslateNarrow(const char* builtIn) { return GetLocalizationTable().TranslateNarrow(builtIn); }

}  // namespace Oxlet
