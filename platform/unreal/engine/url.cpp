/*
 * Keeps a URL's options as "Key=Value" strings, one per key when added through AddOption, and
 * looks them up by key or by prefix.
 */
#include "unreal/engine/url.h"

namespace {

// The key of an option: up to its "=".
FString OptionKey(const TCHAR* Option) {
  // "Name=Bob" gives "Name"; an option without "=" is its own key.
  const TCHAR* Equals = appStrchr(Option, '=');
  return Equals ? FString(static_cast<INT>(Equals - Option), Option) : FString(Option);
}

}  // namespace

void FURL::AddOption(const TCHAR* Option) {
  FString Key = OptionKey(Option);
  for (FString& Existing : Op)
    if (OptionKey(*Existing) == Key) {
      Existing = Option;
      return;
    }
  Op.AddItem(FString(Option));
}

const TCHAR* FURL::GetOption(const TCHAR* Match, const TCHAR* Default) const {
  INT Length = appStrlen(Match);
  // This is a prefix test, so Match needs its "=": "Name" alone would also match "NameX=1". The
  // result points into the stored option and lasts only as long as that string is unchanged.
  for (const FString& Option : Op)
    if (appStrnicmp(*Option, Match, Length) == 0) return *Option + Length;
  return Default;
}

UBOOL FURL::HasOption(const TCHAR* Key) const {
  for (const FString& Option : Op)
    if (OptionKey(*Option) == Key) return 1;
  return 0;
}

void FURL::PlatformLoadURLConfig(const TCHAR* Section, const TCHAR* Filename) {
  if (!GConfig) return;
  FConfigSection* Found = GConfig->GetSectionPrivate(Section, 0, Filename);
  if (!Found) return;
  // When a section repeats a key, AddOption leaves the last value in place.
  for (const FConfigSection::FPair& Pair : Found->Pairs) AddOption(*(Pair.Key + TEXT("=") + Pair.Value));
}
