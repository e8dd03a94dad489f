/*
 * Formats text into a buffer that doubles from 256 characters until the result fits, cut off at
 * 2^24, and widens 8-bit text one character at a time.
 */
#include "unreal/core/fstring.h"

#include <cwchar>

FString appFormatV(const TCHAR* Fmt, va_list Args) {
  TArray<TCHAR> Buffer;
  for (INT Size = 256;; Size *= 2) {
    Buffer.Empty(Size);
    Buffer.Add(Size);
    va_list Copy;
    // Formatting uses up the argument list, so each attempt needs its own copy.
    va_copy(Copy, Args);
    INT Written = _vsnwprintf(Buffer.GetData(), Size, Fmt, Copy);
    va_end(Copy);
    if (Written >= 0 && Written < Size) return FString(Written, Buffer.GetData());
    if (Size >= (1 << 24)) return FString(Size - 1, Buffer.GetData());
  }
}

FString appAnsiToString(const ANSICHAR* Text) {
  FString Result;
  for (; Text && *Text; Text++) Result += appFromAnsiChar(*Text);
  return Result;
}
