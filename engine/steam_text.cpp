/*
 * Converts and checks the short texts exchanged with Steam. The functions keep no state and do not
 * call each other, except that the player name conversion first cuts its input with appCopyAnsi.
 */
#include "engine/steam_text.h"

#include <cstring>

namespace {

// The cast matters where ANSICHAR is signed: byte 233 would read as -23 and pass for a control
// character.
UBOOL IsControl(ANSICHAR Char) { return static_cast<BYTE>(Char) < 32 || static_cast<BYTE>(Char) == 127; }

UBOOL IsHostNameChar(ANSICHAR Char) {
  return (Char >= 'a' && Char <= 'z') || (Char >= 'A' && Char <= 'Z') || (Char >= '0' && Char <= '9') ||
         Char == '-' || Char == '.';
}

}  // namespace

void appCopyAnsi(ANSICHAR* Dest, INT Size, const ANSICHAR* Source) {
  if (Size <= 0) return;
  // strnlen reads at most Size - 1 bytes, so a long Source needs no terminator within reach. Size
  // 4 and "abcdef" give "abc"; a null Source gives an empty string.
  INT Length = Source ? static_cast<INT>(strnlen(Source, Size - 1)) : 0;
  if (Length) std::memcpy(Dest, Source, Length);
  Dest[Length] = 0;
}

FString appPersonaNameAsPlayerName(const ANSICHAR* Persona) {
  ANSICHAR Buffer[260];
  appCopyAnsi(Buffer, sizeof(Buffer), Persona);
  FString Name;
  for (INT i = 0; Buffer[i]; i++) {
    ANSICHAR Char = Buffer[i];
    if (IsControl(Char) || (Char == ' ' && i < 255)) Char = '_';
    Name += appFromAnsiChar(Char);
  }
  return Name;
}

UBOOL appIsServerAddress(const ANSICHAR* Address) {
  if (!Address) return 0;
  INT HostLength = 0;
  while (Address[HostLength] && Address[HostLength] != ':') {
    if (!IsHostNameChar(Address[HostLength])) return 0;
    HostLength++;
  }
  if (HostLength < 1 || HostLength > 253) return 0;
  if (!Address[HostLength]) return 1;
  const ANSICHAR* Port = Address + HostLength + 1;
  INT Value = 0, Digits = 0;
  for (; Port[Digits]; Digits++) {
    // A sixth digit is refused before it is added, so Value stays at or below 99999 and cannot
    // overflow. A second ":" fails here too.
    if (Port[Digits] < '0' || Port[Digits] > '9' || Digits >= 5) return 0;
    Value = Value * 10 + (Port[Digits] - '0');
  }
  return Digits > 0 && Value >= 1 && Value <= 65535;
}

FString appSteamGameTags(UBOOL bDedicated, UBOOL bStatsEnabled, FLOAT Difficulty) {
  const TCHAR* Level = Difficulty == 1.f   ? TEXT(";0")
                       : Difficulty == 2.f ? TEXT(";1")
                       : Difficulty == 4.f ? TEXT(";2")
                       : Difficulty == 7.f ? TEXT(";3")
                                           : TEXT(";-");
  return FString::Printf(TEXT("%s%s%s"), bDedicated ? TEXT("d") : TEXT("l"), bStatsEnabled ? TEXT(";1") : TEXT(";0"),
                         Level);
}

UBOOL appSteamSecureMode(const TCHAR* CmdLine, UBOOL SecureDefault) {
  FString Value;
  if (!Parse(CmdLine, TEXT("VACSecured"), Value)) return SecureDefault;
  // The key is matched without its "=", so the value still starts with it. The bare option
  // therefore means off, not the default.
  if (Value.Len() < 1 || Value[0] != '=') return 0;
  const TCHAR* Setting = *Value + 1;
  return appStrnicmp(Setting, TEXT("1"), 1) == 0 || appStrnicmp(Setting, TEXT("true"), 4) == 0;
}

FString appMapNameWithoutExtension(const TCHAR* Map) {
  FString Name(Map);
  INT Dot = Name.InStr(TEXT("."));
  return Dot >= 0 ? Name.Left(Dot) : Name;
}
