// The viewport's console commands that count as cheating: the debug
// rendering commands (standalone play only) and command files. Using one
// marks the player's statistics actor, which then writes nothing more to
// Steam.
#include "engine/steam_stats.h"

namespace {

// Marks the player's statistics actor, when there is one, as having used
// the cheat Command.
void MarkCheat(APlayerController* Controller, const TCHAR* Command) {
  ASteamStatsAndAchievementsBase* Stats = Controller ? Controller->SteamStatsAndAchievements : nullptr;
  if (!Stats) return;
  debugf(TEXT("STEAMSTATS: Used Cheat %s"), Command);
  Stats->bUsedCheats = 1;
}

}  // namespace

UBOOL UViewport::Exec(const TCHAR* Cmd, FOutputDevice& Ar) {
  guard(UViewport::Exec);
  const TCHAR* Str = Cmd;
  for (const TCHAR* Rendering : {TEXT("RMODE"), TEXT("REND"), TEXT("SHOW")}) {
    if (!ParseCommand(&Str, Rendering)) continue;
    BYTE NetMode = Actor && Actor->Level ? Actor->Level->NetMode : NM_Standalone;
    if (NetMode != NM_Standalone) return 0;
    MarkCheat(Actor, Rendering);
    return PlatformExecRendering(Cmd, Ar);
  }
  if (ParseCommand(&Str, TEXT("EXEC"))) {
    MarkCheat(Actor, TEXT("EXEC"));
    return PlatformExecFile(Str, Ar);
  }
  return 0;
  unguard;
}
