/*
 * Keeps localised texts in one process-wide table behind a single lock. The map points into an
 * append-only deque, and Localize hands those same pointers to callers, so a stored text must stay
 * where it is.
 */
#include "unreal/core/localize.h"

#include <deque>
#include <map>
#include <mutex>

namespace {

struct FLocalizationTable {
  std::mutex Lock;
  std::map<FString, const FString*> Entries;  // keys compare without regard to case
  std::deque<FString> Texts;                  // every text ever set; never moved
};

FLocalizationTable& Table() {
  static FLocalizationTable Instance;
  return Instance;
}

FString EntryKey(const TCHAR* Package, const TCHAR* Section, const TCHAR* Key) {
  return FString::Printf(TEXT("%s.%s.%s"), Package, Section, Key);
}

}  // namespace

void appSetLocalized(const TCHAR* Package, const TCHAR* Section, const TCHAR* Key, const TCHAR* Text) {
  FLocalizationTable& T = Table();
  std::lock_guard<std::mutex> Guard(T.Lock);
  T.Texts.emplace_back(Text);
  // Replacing an entry only redirects the map; the old text stays in the deque, so pointers
  // returned earlier remain valid.
  T.Entries[EntryKey(Package, Section, Key)] = &T.Texts.back();
}

const TCHAR* Localize(const TCHAR* Section, const TCHAR* Key, const TCHAR* Package) {
  FLocalizationTable& T = Table();
  std::lock_guard<std::mutex> Guard(T.Lock);
  FString Name = EntryKey(Package, Section, Key);
  auto Found = T.Entries.find(Name);
  if (Found != T.Entries.end()) return **Found->second;
  // The marker is stored like a real text, so repeated misses share one pointer until
  // appSetLocalized replaces the entry.
  T.Texts.emplace_back(FString::Printf(TEXT("<?int?%s?>"), *Name));
  T.Entries[Name] = &T.Texts.back();
  return *T.Texts.back();
}

const TCHAR* LocalizeError(const TCHAR* Key, const TCHAR* Package) { return Localize(TEXT("Errors"), Key, Package); }
