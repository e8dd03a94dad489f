// Achievements travel between a server and the machine where their player
// sits as the control text "SA N=<name>": a server sends the achievements
// its remote players reach; a client reports those it finds completed in
// Steam. Only the player's own machine stores them with Steam.
#include "engine/steam_client_helper.h"
#include "engine/steam_stats.h"

UBOOL appSendAchievementCompleted(UNetConnection* Connection, const FString& Name) {
  if (Name.Len() > MaxRelayedAchievementName) return 0;
  Connection->Logf(TEXT("SA N=%s"), *Name);
  Connection->FlushNet();
  return 1;
}

void ASteamStatsAndAchievementsBase::eventSetLocalAchievementCompleted(INT Index) {
  SteamStatsAndAchievementsBase_eventSetLocalAchievementCompleted_Parms Parms{Index};
  CallEvent(TEXT("SetLocalAchievementCompleted"), &Parms);
}

void ASteamStatsAndAchievementsBase::FlushAchievementToSteam(const FString& AchievementName) {
  guard(ASteamStatsAndAchievementsBase::FlushAchievementToSteam);
  if (!GSteamStatsSecurityPassed || bUsedCheats) return;
  if (bDebugStats) debugf(TEXT("Flushing Achievement To Steam - Name=%s"), *AchievementName);
  if (FSteamClientHelper* Helper = GFileManager->SteamClientHelper)
    Helper->SetAchievement(TCHAR_TO_ANSI(*AchievementName));
  unguard;
}

void ASteamStatsAndAchievementsBase::SetAchievementCompleted(const FString& AchievementName) {
  guard(ASteamStatsAndAchievementsBase::SetAchievementCompleted);
  ALevelInfo* Info = XLevel ? XLevel->GetLevelInfo() : nullptr;
  if (Info && Info->NetMode == NM_Client) FlushAchievementToSteam(AchievementName);
  if (!GSteamStatsEnabled) return;
  for (INT i = 0; i < AchievementNames.Num(); i++)
    if (AchievementNames(i) == AchievementName) eventSetLocalAchievementCompleted(i);
  unguard;
}

// SetAchievementCompleted(string AchievementName)
void ASteamStatsAndAchievementsBase::execSetAchievementCompleted(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execSetAchievementCompleted);
  P_GET_STR(AchievementName);
  P_FINISH;
  if (!XLevel || bUsedCheats) return;
  if (IsLocalPlayer()) {
    FlushAchievementToSteam(AchievementName);
    return;
  }
  UNetDriver* Driver = XLevel->NetDriver;
  if (!GSteamStatsEnabled || !Driver || AchievementName.Len() > MaxRelayedAchievementName) return;
  for (UNetConnection* Connection : Driver->ClientConnections)
    if (Connection && Connection->Actor == MyOwner) {
      if (bDebugStats) debugf(TEXT("Sending Steam Achievement Completed to Client - SteamName=%s"), *AchievementName);
      appSendAchievementCompleted(Connection, AchievementName);
      return;
    }
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execSetAchievementCompleted)

void ULevel::NotifyReceivedText(UNetConnection* Connection, const TCHAR* Text) {
  guard(ULevel::NotifyReceivedText);
  const TCHAR* Str = Text;
  if (!Connection || !ParseCommand(&Str, TEXT("SA"))) return;
  FString Name;
  if (!Parse(Str, TEXT("N="), Name) || Name.Len() > MaxRelayedAchievementName) return;
  APlayerController* Controller = Connection->Actor;
  ASteamStatsAndAchievementsBase* Stats = Controller ? Controller->SteamStatsAndAchievements : nullptr;
  if (!Stats) return;
  // A client takes only what its server says (not what a demo plays back),
  // and only for the achievements its script knows.
  ALevelInfo* Info = GetLevelInfo();
  if (Info && Info->NetMode == NM_Client &&
      (!NetDriver || Connection != NetDriver->ServerConnection || !Stats->IsAchievementName(Name)))
    return;
  Stats->SetAchievementCompleted(Name);
  unguard;
}
