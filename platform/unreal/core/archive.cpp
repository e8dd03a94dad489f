/*
 * Implements the compact integer and string formats of archives, and the archives that work on a
 * byte array in memory. One operator serves both directions by asking IsLoading(), so its two
 * branches must keep the same byte layout. Strings start with a compact index, and all bytes
 * finally pass through the archive's virtual Serialize.
 */
#include "unreal/core/archive.h"

FArchive& operator<<(FArchive& Ar, FCompactIndex& I) {
  if (Ar.IsLoading()) {
    BYTE B0 = 0;
    Ar << B0;
    DWORD Magnitude = B0 & 0x3f;
    if (B0 & 0x40) {
      // Shifts 6, 13, 20 and 27 allow four further bytes at most. For example 300 is stored as
      // 0x6C 0x04: 0x2C gives 44, and 4 << 6 adds 256.
      for (INT Shift = 6; Shift <= 27; Shift += 7) {
        BYTE B = 0;
        Ar << B;
        Magnitude |= static_cast<DWORD>(B & 0x7f) << Shift;
        if (!(B & 0x80)) break;
      }
    }
    I.Value = static_cast<INT>((B0 & 0x80) ? 0u - Magnitude : Magnitude);
  } else {
    INT Value = I.Value;
    // Negating as unsigned also covers the smallest INT, whose magnitude 0x80000000 does not fit a
    // signed value.
    DWORD Magnitude = Value < 0 ? 0u - static_cast<DWORD>(Value) : static_cast<DWORD>(Value);
    BYTE B0 = (Value < 0 ? 0x80 : 0) | (Magnitude & 0x3f) | (Magnitude >= 0x40 ? 0x40 : 0);
    Ar << B0;
    Magnitude >>= 6;
    while (Magnitude) {
      BYTE B = (Magnitude & 0x7f) | (Magnitude >= 0x80 ? 0x80 : 0);
      Ar << B;
      Magnitude >>= 7;
    }
  }
  return Ar;
}

// A compact count of characters: positive for 8-bit text, negative for
// 16-bit text, the terminator counted.
FArchive& operator<<(FArchive& Ar, FString& V) {
  if (Ar.IsLoading()) {
    FCompactIndex SaveNum;
    Ar << SaveNum;
    UBOOL bWide = SaveNum.Value < 0;
    // The smallest INT has no positive counterpart; -1 makes the check below reject it.
    INT Count = !bWide ? SaveNum.Value : (SaveNum.Value == static_cast<INT>(0x80000000) ? -1 : -SaveNum.Value);
    INT Remaining = Ar.Remaining();
    const INT UnknownSizeLimit = 1 << 20;
    SQWORD Bytes = static_cast<SQWORD>(Count) * (bWide ? 2 : 1);
    // Checks the count before allocating, so a corrupt one cannot request a huge array. Archives
    // of unknown size accept up to 1048576 characters.
    if (Ar.IsError() || Count < 0 || (Remaining >= 0 ? Bytes > Remaining : Count > UnknownSizeLimit)) {
      Ar.SetError();
      V.Empty();
      return Ar;
    }
    TArray<TCHAR> Chars;
    Chars.Add(Count);
    for (INT i = 0; i < Count; i++) {
      if (bWide) {
        _WORD Char = 0;
        Ar << Char;
        Chars(i) = Char;
      } else {
        ANSICHAR Char = 0;
        Ar << Char;
        Chars(i) = appFromAnsiChar(Char);
      }
    }
    V = Count ? FString(Count - 1, Chars.GetData()) : FString();
  } else {
    UBOOL bWide = 0;
    for (INT i = 0; i < V.Len(); i++)
      if (V[i] > 0xff) bWide = 1;
    INT Count = V.Len() ? V.Len() + 1 : 0;
    // "abc" writes 4 and four bytes; one character above 0xff makes it -4 and eight bytes. An
    // empty string writes just 0.
    FCompactIndex SaveNum{bWide ? -Count : Count};
    Ar << SaveNum;
    for (INT i = 0; i < Count; i++) {
      TCHAR Char = i < V.Len() ? V[i] : 0;
      if (bWide) {
        _WORD Wide = Char;
        Ar << Wide;
      } else {
        ANSICHAR Narrow = appToAnsiChar(Char);
        Ar << Narrow;
      }
    }
  }
  return Ar;
}

FString FGuid::String() const { return FString::Printf(TEXT("%08X%08X%08X%08X"), A, B, C, D); }

FBufferWriter::FBufferWriter(TArray<BYTE>& InBytes) : Bytes(InBytes) { ArIsSaving = 1; }

void FBufferWriter::Serialize(void* Data, INT Length) {
  if (Position + Length > Bytes.Num()) Bytes.Add(Position + Length - Bytes.Num());
  appMemcpy(Bytes.GetData() + Position, Data, Length);
  Position += Length;
}

FBufferReader::FBufferReader(const TArray<BYTE>& InBytes) : Bytes(InBytes) { ArIsLoading = 1; }

void FBufferReader::Serialize(void* Data, INT Length) {
  // A failed read copies nothing and moves to the end, so later non-empty reads fail too unless
  // someone seeks back.
  if (Position < 0 || Length < 0 || Position + Length > Bytes.Num()) {
    ArIsError = 1;
    appMemzero(Data, Length > 0 ? Length : 0);
    Position = Bytes.Num();
    return;
  }
  appMemcpy(Data, Bytes.GetData() + Position, Length);
  Position += Length;
}
