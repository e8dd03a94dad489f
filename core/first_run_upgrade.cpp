/*
 * Compares a counter in the main ini with the release's level and, when it is lower, overwrites a
 * few settings before storing the new level, so later starts leave the player's own changes to
 * them alone.
 */
#include "core/first_run_upgrade.h"

namespace {

const TCHAR* const CounterSection = TEXT("VDFirstRun");
const TCHAR* const CounterKey = TEXT("VDFirstRun");
// The level whose players get their Steam statistics reset once.
const INT StatsResetLevel = 1083;

}  // namespace

void appFirstRunUpgrade() {
  guard(appFirstRunUpgrade);
  INT Level = 0;
  GConfig->GetInt(CounterSection, CounterKey, Level, GIni);
  if (Level < FIRST_RUN_LEVEL) {
    // Only a counter of exactly 1083 qualifies, so this test must come before Level is
    // overwritten.
    if (Level == StatsResetLevel)
      GConfig->SetBool(TEXT("Engine.SteamStatsAndAchievementsBase"), TEXT("bResetStats"), 1, GIni);
    GConfig->SetString(TEXT("UnrealGame.DeathMatch"), TEXT("RestartWait"), TEXT("10"), GIni);
    GConfig->SetString(TEXT("IpDrv.MasterServerUplink"), TEXT("UplinkToGamespy"), TEXT("True"), GIni);
    GConfig->SetString(TEXT("Engine.PlayerController"), TEXT("bDynamicNetSpeed"), TEXT("False"), TEXT("User.ini"));
    Level = FIRST_RUN_LEVEL;
  }
  GConfig->SetInt(CounterSection, CounterKey, Level, GIni);
  GConfig->Flush(0);
  unguard;
}
