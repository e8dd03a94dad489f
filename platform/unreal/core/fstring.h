// The platform's string: a TArray of characters holding the terminator (or
// nothing when empty). Equality ignores case, as everywhere in the engine.
#pragma once

#include <cstdarg>

#include "unreal/core/tarray.h"
#include "unreal/core/text.h"

// Declared ahead because appFormatV returns it and must itself be known before Printf in the class
// calls it.
class FString;
CORE_API FString appFormatV(const TCHAR* Fmt, va_list Args);
// 8-bit text as a string, each byte one character (appFromAnsiChar).
CORE_API FString appAnsiToString(const ANSICHAR* Text);

// Formats the variable arguments that follow Fmt in the calling function.
#define FORMAT_VARARGS(Var, Fmt)      \
  FString Var;                        \
  {                                   \
    va_list VarArgs;                  \
    va_start(VarArgs, Fmt);           \
    Var = appFormatV(Fmt, VarArgs);   \
    va_end(VarArgs);                  \
  }

// ArrayNum is either 0 or the length plus 1: "Foo" has ArrayNum 4 and Len 3. Code that changes the
// array directly has to keep this, because Len and Append rely on it.
class FString : protected TArray<TCHAR> {
 public:
  FString() = default;
  FString(const FString&) = default;
  FString(FString&&) noexcept = default;
  FString& operator=(const FString&) = default;
  FString& operator=(FString&&) noexcept = default;
  FString(const TCHAR* In) { Assign(In, appStrlen(In)); }
  FString(INT InLen, const TCHAR* In) { Assign(In, InLen); }
  FString& operator=(const TCHAR* In) {
    if (In != Data) {
      // In may point into this string's own buffer, so the text is copied before the old buffer is
      // given up.
      FString Copy(In);
      *this = std::move(Copy);
    }
    return *this;
  }

  // Yields a readable, terminated text even when there is no buffer, so callers need no null
  // check.
  const TCHAR* operator*() const { return ArrayNum ? Data : TEXT(""); }
  INT Len() const { return ArrayNum ? ArrayNum - 1 : 0; }
  UBOOL IsEmpty() const { return Len() == 0; }
  // Index must be below Len(), or equal to it for the terminator of a non-empty string; an empty
  // one may have no buffer.
  TCHAR& operator[](INT Index) { return Data[Index]; }
  TCHAR operator[](INT Index) const { return Data[Index]; }
  // Whoever edits the array must leave it empty or ending in a terminator.
  TArray<TCHAR>& GetCharArray() { return *this; }
  const TArray<TCHAR>& GetCharArray() const { return *this; }
  void Empty() { TArray<TCHAR>::Empty(); }

  FString& operator+=(const TCHAR* Str) { return Append(Str, appStrlen(Str)); }
  FString& operator+=(const FString& Str) { return Append(*Str, Str.Len()); }
  FString& operator+=(TCHAR Char) { return Append(&Char, 1); }
  FString operator+(const TCHAR* Str) const { return FString(*this) += Str; }
  FString operator+(const FString& Str) const { return FString(*this) += Str; }
  friend FString operator+(const TCHAR* A, const FString& B) { return FString(A) += B; }
  FString& operator*=(const TCHAR* Str) {  // appends a path part with a backslash
    // An empty string gets no separator, so appending Foo to it gives Foo and not \Foo.
    if (Len() && Data[Len() - 1] != '\\' && Data[Len() - 1] != '/') *this += TEXT("\\");
    return *this += Str;
  }

  UBOOL operator==(const TCHAR* Other) const { return appStricmp(**this, Other) == 0; }
  UBOOL operator==(const FString& Other) const { return appStricmp(**this, *Other) == 0; }
  UBOOL operator!=(const TCHAR* Other) const { return !(*this == Other); }
  UBOOL operator!=(const FString& Other) const { return !(*this == Other); }
  // Ignores case like the equality above, so texts that compare equal are never ordered before one
  // another.
  bool operator<(const FString& Other) const { return appStricmp(**this, *Other) < 0; }

  FString Left(INT Count) const { return FString(Clamp(Count), **this); }
  FString LeftChop(INT Count) const { return FString(Clamp(Len() - Count), **this); }
  FString Right(INT Count) const {
    INT Taken = Clamp(Count);
    return FString(Taken, **this + Len() - Taken);
  }
  // Count is compared with what is left after Start, never added to it, so the huge default cannot
  // overflow. Mid(1, 5) of "Foo" has 2 characters available and gives "oo".
  FString Mid(INT Start, INT Count = 0x7fffffff) const {
    Start = Clamp(Start);
    INT Available = Len() - Start;
    return FString(Count < Available ? (Count < 0 ? 0 : Count) : Available, **this + Start);
  }
  // The position of Sub (case-sensitive), from the right with bRight, or -1.
  INT InStr(const TCHAR* Sub, UBOOL bRight = 0) const {
    INT SubLen = appStrlen(Sub);
    if (!bRight) {
      const TCHAR* At = appStrstr(**this, Sub);
      return At ? static_cast<INT>(At - **this) : INDEX_NONE;
    }
    // Starts at the last place where Sub still fits: for "." in "a.b.c" that is 4, and the match
    // comes at 3. A Sub longer than the text makes the start negative and skips the loop.
    for (INT i = Len() - SubLen; i >= 0; i--) {
      INT j = 0;
      while (j < SubLen && Data[i + j] == Sub[j]) j++;
      if (j == SubLen) return i;
    }
    return INDEX_NONE;
  }
  FString Caps() const {
    FString Result(*this);
    for (INT i = 0; i < Result.Len(); i++) Result.Data[i] = appToUpper(Result.Data[i]);
    return Result;
  }
  FString Locs() const {
    FString Result(*this);
    for (INT i = 0; i < Result.Len(); i++) Result.Data[i] = appToLower(Result.Data[i]);
    return Result;
  }

  static FString Printf(const TCHAR* Fmt, ...) {
    FORMAT_VARARGS(Result, Fmt);
    return Result;
  }
  static FString Chr(TCHAR Char) { return FString(1, &Char); }

 private:
  INT Clamp(INT Count) const { return Count < 0 ? 0 : (Count > Len() ? Len() : Count); }
  // Empties the string before reading In, so In must not point into its own buffer.
  void Assign(const TCHAR* In, INT InLen) {
    TArray<TCHAR>::Empty();
    if (InLen > 0) Append(In, InLen);
  }
  FString& Append(const TCHAR* Str, INT StrLen) {
    if (StrLen <= 0) return *this;
    // Growing the buffer could move or free the text Str points to, as in appending a string to
    // itself, so such text is copied first. The copy has its own buffer, so the second call goes
    // straight on.
    if (Data && Str >= Data && Str < Data + ArrayMax) {
      FString Copy(StrLen, Str);
      return Append(*Copy, StrLen);
    }
    INT OldLen = Len();
    Reserve(OldLen + StrLen + 1);
    // Overwrites the old terminator: "ab" plus "c" puts c at index 2 and the new terminator at 3,
    // and ArrayNum goes from 3 to 4.
    appMemcpy(Data + OldLen, Str, StrLen * sizeof(TCHAR));
    Data[OldLen + StrLen] = 0;
    ArrayNum = OldLen + StrLen + 1;
    return *this;
  }
};
