// The platform's console commands of the viewport.
#include "unreal/engine/net.h"

UBOOL UViewport::PlatformExecRendering(const TCHAR* Cmd, FOutputDevice&) {
  // The command is only queued here, not run; 1 reports it as handled.
  RenderingCommands.AddItem(FString(Cmd));
  return 1;
}

UBOOL UViewport::PlatformExecFile(const TCHAR* Args, FOutputDevice& Ar) {
  guard(UViewport::PlatformExecFile);
  while (appIsSpace(*Args)) Args++;
  // Quotes let a name contain spaces: "my file.txt" in quotes is one name, while unquoted it ends
  // at "my".
  UBOOL bQuoted = *Args == '"';
  if (bQuoted) Args++;
  const TCHAR* End = Args;
  while (*End && (bQuoted ? *End != '"' : !appIsSpace(*End))) End++;
  FString Filename(static_cast<INT>(End - Args), Args);
  FString Text;
  if (!Filename.Len() || !appLoadFileToString(Text, *Filename)) {
    Ar.Logf(NAME_ExecWarning, TEXT("Can't find file '%s'"), *Filename);
    // A missing file still counts as a handled command.
    return 1;
  }
  INT Start = 0;
  // Runs one step past the text so that a last line without a line break is executed too. "\r\n"
  // yields an empty line between its two characters, which the test of *Command skips.
  for (INT i = 0; i <= Text.Len(); i++) {
    if (i < Text.Len() && Text[i] != '\r' && Text[i] != '\n') continue;
    FString Line = Text.Mid(Start, i - Start);
    Start = i + 1;
    const TCHAR* Command = *Line;
    while (appIsSpace(*Command)) Command++;
    if (*Command) Exec(Command, Ar);
  }
  return 1;
  unguard;
}
