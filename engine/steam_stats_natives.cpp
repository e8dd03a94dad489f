// The script natives of the statistics actor and the game's statistics
// native. Reading from Steam needs the first request's check to have
// passed; writing to Steam also needs a writable actor whose player used no
// cheats; the script-side copies follow the check of Initialize.
#include "engine/steam_client_helper.h"
#include "engine/steam_game_server.h"
#include "engine/steam_stats.h"

namespace {

// Looked up afresh at each use and null where there is no client helper, so the natives below test
// it before each call.
FSteamClientHelper* Helper() { return GFileManager->SteamClientHelper; }

// A session that exists but is not yet initialized counts as not ready, the same as no session at
// all.
UBOOL SessionReady() {
  FSteamGameServerSession* Session = GFileManager->SteamGameServerSession;
  return Session && Session->IsInitialized();
}

}  // namespace

UBOOL ASteamStatsAndAchievementsBase::IsAchievementName(const FString& Name) const {
  // Stops at the first match, so duplicates do not matter here; an empty list knows no name and
  // gives 0.
  for (const FString& Entry : AchievementNames)
    if (Entry == Name) return 1;
  return 0;
}

UBOOL ASteamStatsAndAchievementsBase::IsLocalPlayer() const {
  ALevelInfo* Info = XLevel ? XLevel->GetLevelInfo() : nullptr;
  if (!Info) return 0;
  // Standalone play does not look at MyOwner at all. On a listen server MyOwner decides, so it
  // must be set before this is called. A client and a dedicated server both give 0.
  return Info->NetMode == NM_Standalone ||
         (Info->NetMode == NM_ListenServer && Info->GetLocalPlayerController() == MyOwner);
}

// Initialize(PlayerController NewOwner) returns bool
void ASteamStatsAndAchievementsBase::execInitialize(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execInitialize);
  P_GET_OBJECT(APlayerController, NewOwner);
  P_FINISH;
  UBOOL& Return = *static_cast<UBOOL*>(Result);
  // Set before the first early exit, so script reads false unless the whole setup below was
  // carried out.
  Return = 0;
  ALevelInfo* Info = XLevel ? XLevel->GetLevelInfo() : nullptr;
  // SteamAPI_Init is called in standalone play alone: in the other net modes the left side is
  // already true and the call is skipped. Without a level info this is 0, and only an initialized
  // game server session lets the setup go on.
  UBOOL bSteamReady = Info && (Info->NetMode != NM_Standalone || SteamAPI_Init());
  if (!bSteamReady && !SessionReady()) {
    debugf(TEXT("STEAMSTATS: Steam not Ready"));
    return;
  }
  // Kept from before the check so that the line about enabling is logged at the change from 0 to 1
  // and not at each new player.
  INT WasEnabled = GSteamStatsEnabled;
  GSteamStatsEnabled = CheckSecurity();
  if (!WasEnabled && GSteamStatsEnabled) debugf(TEXT("STEAMSTATS: Stats Are Now Enabled"));
  // The session holds its own copy of the flag, so it is brought up to date after each check, also
  // when the result has gone back to 0.
  if (SessionReady()) GFileManager->SteamGameServerSession->bStatsEnabled = GSteamStatsEnabled != 0;
  // The new flag value stays in force even when the call ends here for want of an owner; MyOwner
  // and the timer are left as they were.
  if (!GSteamStatsEnabled || !NewOwner) {
    debugf(TEXT("MyOwner == NULL"));
    return;
  }
  if (bDebugStats) debugf(TEXT("STEAMSTATS: Initialize called - MyOwner=%s"), NewOwner->GetName());
  // Must come before IsLocalPlayer, which compares MyOwner with the listen server's own player.
  MyOwner = NewOwner;
  // Lets code that holds only the player's replication info find this actor.
  if (MyOwner->PlayerReplicationInfo) MyOwner->PlayerReplicationInfo->SteamStatsAndAchievements = this;
  // Statistics are requested here only for the player at this machine. For a remote player, or on
  // a client, Initialize still returns true but requests nothing and starts no timer.
  if (IsLocalPlayer()) {
    GetStatsAndAchievements();
    TimerRate = StatsTimerRate;
    // With the counter at zero the first timer call comes after a full StatsTimerRate, whatever an
    // earlier timer had counted.
    TimerCounter = 0.f;
    bTimerLoop = 1;
  }
  Return = 1;
  unguard;
}
// The -1 gives the native no fixed number, so it is found through its exported symbol, built from
// the class and method names; renaming either one breaks the link to script.
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execInitialize)

void ASteamStatsAndAchievementsBase::execGetStatsAndAchievements(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execGetStatsAndAchievements);
  P_FINISH;
  GetStatsAndAchievements();
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execGetStatsAndAchievements)

// Reading

// GetStatInt(out int Value, string StatName)
void ASteamStatsAndAchievementsBase::execGetStatInt(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execGetStatInt);
  P_GET_INT_REF(Value);
  P_GET_STR(StatName);
  P_FINISH;
  // A shut gate leaves the script's variable untouched. Once the check has passed, a missing
  // helper writes -1 instead, so script can see two different outcomes when nothing was read.
  if (!GSteamStatsSecurityPassed) return;
  *Value = Helper() ? Helper()->GetStatInt(TCHAR_TO_ANSI(*StatName)) : -1;
  if (bDebugStats) debugf(TEXT("execGetStatInt - %s=%i"), *StatName, *Value);
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execGetStatInt)

// GetStatFloat(out float Value, string StatName)
void ASteamStatsAndAchievementsBase::execGetStatFloat(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execGetStatFloat);
  P_GET_FLOAT_REF(Value);
  P_GET_STR(StatName);
  P_FINISH;
  // As in execGetStatInt: no write at all before the check has passed, and -1 without a helper.
  if (!GSteamStatsSecurityPassed) return;
  *Value = Helper() ? Helper()->GetStatFloat(TCHAR_TO_ANSI(*StatName)) : -1.f;
  if (bDebugStats) debugf(TEXT("execGetStatFloat - %s=%f"), *StatName, *Value);
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execGetStatFloat)

// GetStatAverage(string StatName) returns float
void ASteamStatsAndAchievementsBase::execGetStatAverage(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execGetStatAverage);
  P_GET_STR(StatName);
  P_FINISH;
  FLOAT& Return = *static_cast<FLOAT*>(Result);
  // The result slot needs a value on every path. Before the check has passed script gets 0, and
  // afterwards -1 if there is no helper.
  Return = 0.f;
  if (!GSteamStatsSecurityPassed) return;
  // Steam works out an average rate itself and hands it out as a plain float, so no numerator or
  // denominator is read here.
  Return = Helper() ? Helper()->GetStatFloat(TCHAR_TO_ANSI(*StatName)) : -1.f;
  if (bDebugStats) debugf(TEXT("execGetStatAverage - %s=%f"), *StatName, Return);
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execGetStatAverage)

// GetAchievementCompleted(string AchievementName) returns bool
void ASteamStatsAndAchievementsBase::execGetAchievementCompleted(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execGetAchievementCompleted);
  P_GET_STR(AchievementName);
  P_FINISH;
  UBOOL& Return = *static_cast<UBOOL*>(Result);
  Return = 0;
  if (!GSteamStatsSecurityPassed) return;
  Return = Helper() && Helper()->GetAchievement(TCHAR_TO_ANSI(*AchievementName));
  if (bDebugStats)
    debugf(TEXT("execGetAchievementCompleted %sCompleted=%s"), *AchievementName, Return ? TEXT("true") : TEXT("false"));
  // A client tells its server, so the server's script learns the player
  // owns it.
  UNetDriver* Driver = XLevel ? XLevel->NetDriver : nullptr;
  // ServerConnection is set on a client only, so a server or standalone game sends nothing.
  // Nothing remembers an earlier report: two queries for a completed achievement send two texts,
  // and the receiver must bear the repeat.
  if (Return && Driver && Driver->ServerConnection)
    appSendAchievementCompleted(Driver->ServerConnection, AchievementName);
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execGetAchievementCompleted)

// The script-side copies

namespace {

// The local gate: statistics enabled.
UBOOL MayInit() { return GSteamStatsEnabled != 0; }

// The set gate: a writable actor, statistics enabled, no cheats.
UBOOL MaySet(const ASteamStatsAndAchievementsBase* Stats) {
  // Follows the flag that Initialize sets, whereas MayWrite follows the flag of the first request.
  // A value can therefore change in script while Steam is still closed to it, and the other way
  // round.
  return Stats->bStatsWritable && GSteamStatsEnabled && !Stats->bUsedCheats;
}

// The write gate: a writable actor, the first request's check passed, no
// cheats.
UBOOL MayWrite(const ASteamStatsAndAchievementsBase* Stats) {
  return Stats->bStatsWritable && GSteamStatsSecurityPassed && !Stats->bUsedCheats;
}

// Puts NewValue into the script's variable when the gate is open, with the
// debug line Format (which takes the value).
template <class T>
void CopyToScript(const ASteamStatsAndAchievementsBase* Stats, UBOOL bGate, T* Stat, T NewValue, const TCHAR* Format) {
  // T is deduced from both Stat and NewValue, so the two must have exactly the same type. With the
  // gate shut the variable keeps its value and nothing is logged.
  if (!bGate) return;
  *Stat = NewValue;
  // Format must hold one specifier that fits T, %i for INT or %f for FLOAT, since the variable
  // arguments are not checked against it.
  if (Stats->bDebugStats) debugf(Format, NewValue);
}

}  // namespace

// InitStatInt(out int Stat, int NewValue)
void ASteamStatsAndAchievementsBase::execInitStatInt(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execInitStatInt);
  P_GET_INT_REF(Stat);
  P_GET_INT(NewValue);
  P_FINISH;
  // Needs neither a writable actor nor a player without cheats, so starting values can still be
  // filled in where execSetStatInt would refuse.
  CopyToScript(this, MayInit(), Stat, NewValue, TEXT("execInitStatInt called - NewValue=%i"));
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execInitStatInt)

// InitStatFloat(out float Stat, float NewValue)
void ASteamStatsAndAchievementsBase::execInitStatFloat(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execInitStatFloat);
  P_GET_FLOAT_REF(Stat);
  P_GET_FLOAT(NewValue);
  P_FINISH;
  CopyToScript(this, MayInit(), Stat, NewValue, TEXT("execInitStatFloat called - NewValue=%f"));
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execInitStatFloat)

// SetStatInt(out int Stat, int NewValue)
void ASteamStatsAndAchievementsBase::execSetStatInt(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execSetStatInt);
  P_GET_INT_REF(Stat);
  P_GET_INT(NewValue);
  P_FINISH;
  // With bUsedCheats set, a Stat of 1 and a NewValue of 7 leave Stat at 1.
  CopyToScript(this, MaySet(this), Stat, NewValue, TEXT("execSetStatInt called - NewValue=%i"));
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execSetStatInt)

// SetStatFloat(out float Stat, float NewValue)
void ASteamStatsAndAchievementsBase::execSetStatFloat(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execSetStatFloat);
  P_GET_FLOAT_REF(Stat);
  P_GET_FLOAT(NewValue);
  P_FINISH;
  CopyToScript(this, MaySet(this), Stat, NewValue, TEXT("execSetStatFloat called - NewValue=%f"));
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execSetStatFloat)

// SetStatAverage(out FSteamStatAverage Stat, float NewNumerator, float NewDenominator)
void ASteamStatsAndAchievementsBase::execSetStatAverage(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execSetStatAverage);
  P_GET_STRUCT_REF(FSteamStatAverage, Stat);
  P_GET_FLOAT(NewNumerator);
  P_GET_FLOAT(NewDenominator);
  P_FINISH;
  // Tests the gate itself because CopyToScript handles one value; both fields change together or
  // not at all, so the pair stays consistent.
  if (!MaySet(this)) return;
  Stat->Numerator = NewNumerator;
  Stat->Denominator = NewDenominator;
  if (bDebugStats)
    debugf(TEXT("execSetStatAverage called - NewNumerator=%f NewDenominator=%f"), NewNumerator, NewDenominator);
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execSetStatAverage)

void ASteamStatsAndAchievementsBase::execSetNetDirty(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execSetNetDirty);
  P_FINISH;
  // With statistics disabled the actor is relevant to no viewer, so there would be nobody to send
  // the change to.
  if (MayInit()) bNetDirty = 1;
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execSetNetDirty)

// Writing to Steam

// FlushStatToSteamInt(int Stat, string StatName)
void ASteamStatsAndAchievementsBase::execFlushStatToSteamInt(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execFlushStatToSteamInt);
  P_GET_INT_REF(Stat);
  P_GET_STR(StatName);
  P_FINISH;
  if (!MayWrite(this)) return;
  if (bDebugStats) debugf(TEXT("execFlushStatToSteamInt called - Name=%s Value=%i"), *StatName, *Stat);
  // Only sets the value through the helper. The call to StoreStats is left to
  // execFlushStatsToSteamDatabase, so script can set several statistics and store them once.
  if (Helper()) Helper()->SetStatInt(TCHAR_TO_ANSI(*StatName), *Stat);
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execFlushStatToSteamInt)

// FlushStatToSteamFloat(float Stat, string StatName)
void ASteamStatsAndAchievementsBase::execFlushStatToSteamFloat(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execFlushStatToSteamFloat);
  P_GET_FLOAT_REF(Stat);
  P_GET_STR(StatName);
  P_FINISH;
  if (!MayWrite(this)) return;
  if (bDebugStats) debugf(TEXT("execFlushStatToSteamFloatcalled - Name=%s Value=%f"), *StatName, *Stat);
  if (Helper()) Helper()->SetStatFloat(TCHAR_TO_ANSI(*StatName), *Stat);
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execFlushStatToSteamFloat)

// FlushStatToSteamAverage(FSteamStatAverage Current, FSteamStatAverage Previous, string StatName)
void ASteamStatsAndAchievementsBase::execFlushStatToSteamAverage(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execFlushStatToSteamAverage);
  P_GET_STRUCT(FSteamStatAverage, Current);
  P_GET_STRUCT(FSteamStatAverage, Previous);
  P_GET_STR(StatName);
  P_FINISH;
  if (!MayWrite(this)) return;
  // Steam adds what it is given to the average it keeps, so only the growth since Previous may be
  // sent. Going from 20 over 100 to 30 over 120 sends 10 and 20; sending the totals would count
  // the first part twice.
  FLOAT NumeratorChange = Current.Numerator - Previous.Numerator;
  FLOAT DenominatorChange = Current.Denominator - Previous.Denominator;
  if (bDebugStats)
    debugf(TEXT("execFlushStatToSteamAveragecalled - Name=%s NumeratorValue=%f DenominatorValue=%f ")
               TEXT("NumeratorChange=%f DenominatorChange=%f"),
           *StatName, Current.Numerator, Current.Denominator, NumeratorChange, DenominatorChange);
  if (Helper()) Helper()->UpdateAvgRateStat(TCHAR_TO_ANSI(*StatName), NumeratorChange, DenominatorChange);
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execFlushStatToSteamAverage)

void ASteamStatsAndAchievementsBase::execFlushStatsToSteamDatabase(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execFlushStatsToSteamDatabase);
  P_FINISH;
  // Does not ask for bStatsWritable as MayWrite does: an actor that may not set values can still
  // have Steam store what was set before.
  if (!GSteamStatsSecurityPassed || bUsedCheats) return;
  if (bDebugStats) debugf(TEXT("Flushing Stats To Steam Database"));
  if (Helper()) Helper()->StoreStats();
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execFlushStatsToSteamDatabase)

// GetAchievementDescription(string AchievementName, out string DisplayName, out string Description)
void ASteamStatsAndAchievementsBase::execGetAchievementDescription(FFrame& Stack, RESULT_DECL) {
  guard(ASteamStatsAndAchievementsBase::execGetAchievementDescription);
  P_GET_STR(AchievementName);
  P_GET_STR_REF(DisplayName);
  P_GET_STR_REF(Description);
  P_FINISH;
  // Both buffers start as empty strings, so without a helper the two out parameters come back
  // empty and not unchanged. No gate applies here: the texts are fetched whether or not a check
  // has passed.
  ANSICHAR Name[256] = "";
  ANSICHAR Text[1024] = "";
  if (Helper()) Helper()->GetAchievementDisplayAttributes(TCHAR_TO_ANSI(*AchievementName), Name, Text);
  *DisplayName = appAnsiToString(Name);
  *Description = appAnsiToString(Text);
  unguard;
}
IMPLEMENT_FUNCTION(ASteamStatsAndAchievementsBase, -1, execGetAchievementDescription)

// The game's native

void AGameInfo::execInitializeSteamStatsAndAchievements(FFrame& Stack, RESULT_DECL) {
  guard(AGameInfo::execInitializeSteamStatsAndAchievements);
  P_FINISH;
  // Only registers the hook; the check runs when the session calls it. Without a game server
  // session nothing is registered, so script must call this after the session has been created.
  if (FSteamGameServerSession* Session = GFileManager->SteamGameServerSession)
    Session->StatsSecurityFunc = StatsSecurityCallback;
  unguard;
}
IMPLEMENT_FUNCTION(AGameInfo, -1, execInitializeSteamStatsAndAchievements)
