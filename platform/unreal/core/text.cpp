/*
 * Implements the text helpers, mostly as thin layers over the C runtime's wide-character
 * functions. The case-insensitive comparisons fold both sides through appToUpper, and appStrfind
 * builds its search on appStrnicmp. Formatting goes through appVsnprintf, which makes sure the
 * result is terminated. FTCHARToANSI owns a heap buffer for its 8-bit copy and frees it when
 * destroyed.
 */
#include "unreal/core/text.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <cstdlib>

#include "unreal/core/memory.h"

// Null counts as empty text, which also lets FTCHARToANSI turn a null source into an empty string.
INT appStrlen(const TCHAR* String) { return String ? static_cast<INT>(std::wcslen(String)) : 0; }

TCHAR* appStrncpy(TCHAR* Dest, const TCHAR* Src, INT MaxLen) {
  if (MaxLen <= 0) return Dest;
  INT i = 0;
  // Stops one short of MaxLen to leave room for the terminator: with MaxLen 4, "abcdef" becomes
  // "abc". A null Src gives empty text.
  for (; Src && Src[i] && i < MaxLen - 1; i++) Dest[i] = Src[i];
  Dest[i] = 0;
  return Dest;
}

INT appStrcmp(const TCHAR* A, const TCHAR* B) { return std::wcscmp(A, B); }

TCHAR appToUpper(TCHAR Char) { return static_cast<TCHAR>(std::towupper(Char)); }
TCHAR appToLower(TCHAR Char) { return static_cast<TCHAR>(std::towlower(Char)); }

// The order is that of the upper-case characters, so an underscore (95) sorts after every letter
// from A to Z (65 to 90).
INT appStricmp(const TCHAR* A, const TCHAR* B) {
  for (;; A++, B++) {
    TCHAR CA = appToUpper(*A), CB = appToUpper(*B);
    if (CA != CB) return CA < CB ? -1 : 1;
    if (!CA) return 0;
  }
}

INT appStrnicmp(const TCHAR* A, const TCHAR* B, INT Count) {
  for (INT i = 0; i < Count; i++) {
    TCHAR CA = appToUpper(A[i]), CB = appToUpper(B[i]);
    if (CA != CB) return CA < CB ? -1 : 1;
    // Both texts ended together before Count, so nothing past the terminators is read.
    if (!CA) return 0;
  }
  return 0;
}

const TCHAR* appStrstr(const TCHAR* String, const TCHAR* Find) { return std::wcsstr(String, Find); }

const TCHAR* appStrfind(const TCHAR* String, const TCHAR* Find) {
  if (!String || !Find) return nullptr;
  INT Length = appStrlen(Find);
  for (const TCHAR* At = String; *At; At++)
    if (appStrnicmp(At, Find, Length) == 0) return At;
  // The loop never runs on an empty String, so an empty Find is matched here.
  return Length == 0 ? String : nullptr;
}

const TCHAR* appStrchr(const TCHAR* String, TCHAR Char) { return std::wcschr(String, Char); }

// The underscore counts as a letter, as in an identifier.
UBOOL appIsAlnum(TCHAR Char) { return std::iswalnum(Char) || Char == '_'; }
UBOOL appIsDigit(TCHAR Char) { return Char >= '0' && Char <= '9'; }
UBOOL appIsSpace(TCHAR Char) { return Char == ' ' || Char == '\t' || Char == '\r' || Char == '\n'; }

// Base 10 with no prefixes: "010" gives 10, "12abc" gives 12, and text without a leading number
// gives 0.
INT appAtoi(const TCHAR* String) { return static_cast<INT>(std::wcstol(String, nullptr, 10)); }
FLOAT appAtof(const TCHAR* String) { return static_cast<FLOAT>(std::wcstod(String, nullptr)); }

INT appVsnprintf(TCHAR* Dest, INT Size, const TCHAR* Fmt, va_list Args) {
  if (Size <= 0) return 0;
  // The C runtime's own formatter: %s is 16-bit text there.
  INT Written = _vsnwprintf(Dest, Size, Fmt, Args);
  // The runtime returns a negative value when the text is cut, and exactly Size when it fits
  // without its terminator. With Size 4, "abcd" returns 4 unterminated; writing the last slot
  // leaves "abc" and the result is 3.
  if (Written < 0 || Written >= Size) {
    Dest[Size - 1] = 0;
    return Size - 1;
  }
  return Written;
}

INT appSnprintf(TCHAR* Dest, INT Size, const TCHAR* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  INT Result = appVsnprintf(Dest, Size, Fmt, Args);
  va_end(Args);
  return Result;
}

ANSICHAR appToAnsiChar(TCHAR Char) { return Char < 256 ? static_cast<ANSICHAR>(Char) : '?'; }
// Goes through BYTE so that a signed char isn't sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
TCHAR appFromAnsiChar(ANSICHAR Char) { return static_cast<TCHAR>(static_cast<BYTE>(Char)); }

FTCHARToANSI::FTCHARToANSI(const TCHAR* Source) {
  INT Length = appStrlen(Source);
  Converted = static_cast<ANSICHAR*>(appMalloc(Length + 1, TEXT("FTCHARToANSI")));
  for (INT i = 0; i < Length; i++) Converted[i] = appToAnsiChar(Source[i]);
  Converted[Length] = 0;
}

FTCHARToANSI::~FTCHARToANSI() { appFree(Converted); }
