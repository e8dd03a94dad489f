/*
 * Requests a player's statistics from Steam and passes the answer back to script.
 * GetStatsAndAchievements needs one passed package check, then hands this actor and
 * StatsReadyCallback to the client helper; the callback later fires the script event on the actor
 * it is given. Relevance hangs on the other flag, GSteamStatsEnabled, so one side can be open
 * while the other is shut.
 */
#include "engine/steam_stats.h"

#include <cstddef>

#include "engine/steam_client_helper.h"

INT GSteamStatsSecurityPassed = 0;
// Each Initialize that reaches its package check overwrites this, so unlike the flag above it can
// fall back to 0.
INT GSteamStatsEnabled = 0;
INT GSteamNotReadyLogged = 0;

IMPLEMENT_CLASS(ASteamStatsAndAchievementsBase, TEXT("System"))
IMPLEMENT_CONFIG_BOOL(ASteamStatsAndAchievementsBase, bResetStats)

// The layout script and native code share: the fields in declared order,
// each lone bool in a bit word of its own, the three flags in one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ASteamStatsAndAchievementsBase, MyOwner) == sizeof(AActor) + 4);
// A 4-byte pointer and the bit word of bScriptOnlyFlag make up the 8, so the layout holds for
// 32-bit pointers only.
static_assert(offsetof(ASteamStatsAndAchievementsBase, StatsTimerRate) ==
              offsetof(ASteamStatsAndAchievementsBase, MyOwner) + 8);
static_assert(offsetof(ASteamStatsAndAchievementsBase, ScriptOnlyNames) ==
              offsetof(ASteamStatsAndAchievementsBase, StatsTimerRate) + 4);
static_assert(offsetof(ASteamStatsAndAchievementsBase, AchievementNames) ==
              offsetof(ASteamStatsAndAchievementsBase, ScriptOnlyNames) + 12);
static_assert(offsetof(ASteamStatsAndAchievementsBase, OnDataInitialized) ==
              offsetof(ASteamStatsAndAchievementsBase, AchievementNames) + 12 + 4);
static_assert(sizeof(ASteamStatsAndAchievementsBase) == offsetof(ASteamStatsAndAchievementsBase, OnDataInitialized) + 8);
#pragma GCC diagnostic pop

UBOOL ASteamStatsAndAchievementsBase::IsNetRelevantFor(APlayerController* RealViewer, AActor*, FVector) {
  if (!GSteamStatsEnabled) return 0;
  // Walks the owner chain until it passes an actor a second time: the
  // checkpoint moves ahead at doubling distances, so a cycle meets it.
  AActor* Checkpoint = nullptr;
  // With two actors that own each other, the first becomes the checkpoint at step 1 and Distance
  // grows to 2; meeting the first again ends the walk with 0.
  INT Steps = 0, Distance = 1;
  for (AActor* Actor = this; Actor; Actor = Actor->Owner) {
    if (Actor == RealViewer) return 1;
    if (Actor == Checkpoint) return 0;
    if (++Steps == Distance) {
      Checkpoint = Actor;
      Steps = 0;
      Distance *= 2;
    }
  }
  return 0;
}

void ASteamStatsAndAchievementsBase::GetStatsAndAchievements() {
  guard(ASteamStatsAndAchievementsBase::GetStatsAndAchievements);
  if (!GSteamStatsSecurityPassed) {
    // A failed check leaves the flag at 0, so the next request runs the check again.
    GSteamStatsSecurityPassed = CheckSecurity();
    if (!GSteamStatsSecurityPassed) return;
  }
  if (bDebugStats) debugf(TEXT("STEAMSTATS: Client grabbing Stats and Achievements"));
  FSteamClientHelper* Helper = GFileManager->SteamClientHelper;
  if (bResetStats) {
    if (Helper) Helper->ResetAllStats(1);
    // Cleared before SaveConfig, so the saved setting does not wipe the statistics again at a
    // later start.
    bResetStats = 0;
    SaveConfig();
  }
  if (!Helper) return;
  // Set before the request goes out, so the answer finds its callback in place.
  Helper->StatsReadyFunc = StatsReadyCallback;
  if (SteamUserStats()) Helper->RequestCurrentStats(this);
  unguard;
}

void ASteamStatsAndAchievementsBase::eventOnStatsAndAchievementsReady() {
  CallEvent(TEXT("OnStatsAndAchievementsReady"));
}

void StatsReadyCallback(AActor* Owner) {
  ASteamStatsAndAchievementsBase* Stats = Cast<ASteamStatsAndAchievementsBase>(Owner);
  if (GSteamStatsSecurityPassed && Stats) Stats->eventOnStatsAndAchievementsReady();
}
