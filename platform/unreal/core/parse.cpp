/*
 * Picks option values, switches and command words out of text. FindOption locates a key for the
 * FString form of Parse, which cuts out the value; the buffer and integer forms convert that
 * result. Outputs, ParseCommand's stream pointer included, change only when the function returns
 * 1.
 */
#include "unreal/core/parse.h"

namespace {

const TCHAR* FindOption(const TCHAR* Stream, const TCHAR* Match) {
  // A hit inside a longer word is skipped: INI= is not taken from USERINI=x, because R precedes
  // it. An empty Match gives null.
  for (const TCHAR* Found = appStrfind(Stream, Match); Found && *Match; Found = appStrfind(Found + 1, Match))
    if (Found == Stream || !appIsAlnum(Found[-1])) return Found;
  return nullptr;
}

}  // namespace

UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FString& Value) {
  const TCHAR* Found = FindOption(Stream, Match);
  if (!Found) return 0;
  const TCHAR* Start = Found + appStrlen(Match);
  const TCHAR* End = Start;
  if (*Start == '"') {
    Start++;
    End = Start;
    while (*End && *End != '"') End++;
  } else {
    while (*End && !appIsSpace(*End)) End++;
  }
  Value = FString(static_cast<INT>(End - Start), Start);
  return 1;
}

UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, TCHAR* Value, INT MaxLen) {
  FString Found;
  if (!Parse(Stream, Match, Found)) return 0;
  appStrncpy(Value, *Found, MaxLen);
  return 1;
}

UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, INT& Value) {
  FString Found;
  if (!Parse(Stream, Match, Found)) return 0;
  Value = appAtoi(*Found);
  return 1;
}

UBOOL ParseParam(const TCHAR* Stream, const TCHAR* Param) {
  INT Length = appStrlen(Param);
  if (!Length) return 0;
  for (const TCHAR* Found = appStrfind(Stream, Param); Found; Found = appStrfind(Found + 1, Param)) {
    if (Found > Stream && (Found[-1] == '-' || Found[-1] == '/')) {
      const TCHAR* End = Found + Length;
      if (*End == 0 || appIsSpace(*End)) return 1;
    }
  }
  return 0;
}

UBOOL ParseCommand(const TCHAR** Stream, const TCHAR* Match) {
  const TCHAR* At = *Stream;
  while (*At == ' ' || *At == '\t') At++;
  INT Length = appStrlen(Match);
  // With Match OPEN, "OPENED" fails because E follows the word, while "OPEN map" leaves the stream
  // at "map".
  if (appStrnicmp(At, Match, Length) != 0 || appIsAlnum(At[Length])) return 0;
  At += Length;
  while (*At == ' ' || *At == '\t') At++;
  *Stream = At;
  return 1;
}
