/*
 * Maps a configured language name to the one in use: a recognised name is taken as it stands,
 * anything else is decided by a Windows language id from a replaceable function.
 */
#include "orbisk/app/ui_language.h"

#include "vcl/text_utils.h"

std::string ResolveLanguageFor(const std::string& name, LANGID userLanguage) {
  std::string language = "auto";
  for (const char* known : {"auto", "english", "german", "chinese"}) {
    if (AnsiSameText(name, known)) language = known;
  }
  if (language != "auto") return language;
  // The low ten bits are the primary language, so regional variants match too: Austrian German
  // 0x0C07 gives 0x07, LANG_GERMAN.
  switch (userLanguage & 0x3FF) {
    case LANG_ENGLISH:
      return "english";
    case LANG_GERMAN:
      return "german";
    case LANG_CHINESE:
      return "chinese";
    default:
      return language;
  }
}

namespace {

LANGID SystemUserLanguage() { return GetUserDefaultLangID(); }

TUserLanguageSource userLanguageSource = &SystemUserLanguage;

}  // namespace

TUserLanguageSource SetUserLanguageSource(TUserLanguageSource source) {
  TUserLanguageSource previous = userLanguageSource;
  userLanguageSource = source ? source : &SystemUserLanguage;
  return previous;
}

std::string ResolveLanguage(const std::string& name) { return ResolveLanguageFor(name, userLanguageSource()); }
