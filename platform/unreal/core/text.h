// Zero-terminated 16-bit text: length, copying, comparison without regard to
// case, number conversion and 8-bit conversion.
#pragma once

#include <cstdarg>

#include "unreal/core/types.h"

CORE_API INT appStrlen(const TCHAR* String);
// Copies at most MaxLen - 1 characters and always terminates.
CORE_API TCHAR* appStrncpy(TCHAR* Dest, const TCHAR* Src, INT MaxLen);
CORE_API INT appStrcmp(const TCHAR* A, const TCHAR* B);
CORE_API INT appStricmp(const TCHAR* A, const TCHAR* B);
CORE_API INT appStrnicmp(const TCHAR* A, const TCHAR* B, INT Count);
CORE_API const TCHAR* appStrstr(const TCHAR* String, const TCHAR* Find);
// Case-insensitive search.
CORE_API const TCHAR* appStrfind(const TCHAR* String, const TCHAR* Find);
CORE_API const TCHAR* appStrchr(const TCHAR* String, TCHAR Char);
CORE_API TCHAR appToUpper(TCHAR Char);
CORE_API TCHAR appToLower(TCHAR Char);
CORE_API UBOOL appIsAlnum(TCHAR Char);
CORE_API UBOOL appIsDigit(TCHAR Char);
CORE_API UBOOL appIsSpace(TCHAR Char);
CORE_API INT appAtoi(const TCHAR* String);
CORE_API FLOAT appAtof(const TCHAR* String);

// Formats into Dest (Size characters, terminator included), cutting what
// does not fit. %s takes 16-bit text. Returns the characters written.
CORE_API INT appSnprintf(TCHAR* Dest, INT Size, const TCHAR* Fmt, ...);
CORE_API INT appVsnprintf(TCHAR* Dest, INT Size, const TCHAR* Fmt, va_list Args);

// 8-bit text: each character below 256 stands for itself, others become '?'.
CORE_API ANSICHAR appToAnsiChar(TCHAR Char);
CORE_API TCHAR appFromAnsiChar(ANSICHAR Char);

// A text converted to 8-bit characters with appToAnsiChar, for the length
// of the expression that made it: TCHAR_TO_ANSI(*Name).
class CORE_API FTCHARToANSI {
 public:
  explicit FTCHARToANSI(const TCHAR* Source);
  ~FTCHARToANSI();
  FTCHARToANSI(const FTCHARToANSI&) = delete;
  FTCHARToANSI& operator=(const FTCHARToANSI&) = delete;
  operator const ANSICHAR*() const { return Converted; }

 private:
  ANSICHAR* Converted;
};
#define TCHAR_TO_ANSI(Text) static_cast<const ANSICHAR*>(FTCHARToANSI(Text))
