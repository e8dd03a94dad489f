// The user-interface language the translation tables switch to.
#pragma once

#include <windows.h>

#include <string>

// "auto", "english", "german" or "chinese" for Name compared ignoring
// case (anything else is "auto"); "auto" then follows the primary language
// of UserLanguage (English, German, Chinese), or stays "auto".
std::string ResolveLanguageFor(const std::string& name, LANGID userLanguage);
// The same for the user's default language.
std::string ResolveLanguage(const std::string& name);

// Where ResolveLanguage takes the user's default language from (the
// system's GetUserDefaultLangID unless replaced); answers the one before.
using TUserLanguageSource = LANGID (*)();
TUserLanguageSource SetUserLanguageSource(TUserLanguageSource source);
