#include "core/command_line.h"

namespace {

UBOOL EndsKey(TCHAR Char) { return appIsSpace(Char) || Char == '?' || Char == '"' || Char == '='; }

// Where the value that starts at Start ends: at its closing quote when it is
// quoted itself, at the quote that closes a quoted switch ("KEY=a b"), else
// at a blank or the next ?option.
INT ValueEnd(const TCHAR* CmdLine, INT Start, UBOOL bInQuotes) {
  INT End = Start;
  if (CmdLine[End] == '"') {
    End++;
    while (CmdLine[End] && CmdLine[End] != '"') End++;
    return CmdLine[End] ? End + 1 : End;
  }
  if (bInQuotes) {
    while (CmdLine[End] && CmdLine[End] != '"' && CmdLine[End] != '?') End++;
    return End;
  }
  while (CmdLine[End] && !appIsSpace(CmdLine[End]) && CmdLine[End] != '?') End++;
  return End;
}

}  // namespace

FString appMaskCommandLinePasswords(const TCHAR* CmdLine) {
  FString Result;
  INT KeyStart = 0;
  UBOOL bInQuotes = 0;
  INT Length = appStrlen(CmdLine);
  for (INT i = 0; i < Length; i++) {
    TCHAR Char = CmdLine[i];
    Result += Char;
    if (Char == '"') bInQuotes = !bInQuotes;
    if (Char != '=') {
      if (EndsKey(Char)) KeyStart = i + 1;
      continue;
    }
    FString Key(i - KeyStart, CmdLine + KeyStart);
    KeyStart = i + 1;
    if (!appStrfind(*Key, TEXT("password"))) continue;
    INT End = ValueEnd(CmdLine, i + 1, bInQuotes);
    if (End > i + 1) Result += TEXT("***");
    i = End - 1;
  }
  return Result;
}
