// Localised texts by package, section and key, from a table that modules
// fill. A missing entry gives a marker text naming it.
#pragma once

#include "unreal/core/fstring.h"

// The text stays valid for the life of the process.
CORE_API const TCHAR* Localize(const TCHAR* Section, const TCHAR* Key, const TCHAR* Package = TEXT("Core"));
// Localize from the section "Errors".
CORE_API const TCHAR* LocalizeError(const TCHAR* Key, const TCHAR* Package = TEXT("Core"));
// Sets (or replaces) one entry.
CORE_API void appSetLocalized(const TCHAR* Package, const TCHAR* Section, const TCHAR* Key, const TCHAR* Text);
