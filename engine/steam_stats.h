// The per-player actor of Steam statistics and achievements, the
// process-wide flags that gate every statistics operation, and the integrity
// check of the loaded code packages behind them.
#pragma once

#include "unreal/engine.h"

// The integrity check made when statistics are first requested passed: Steam
// statistics may be read and written. Once set it stays.
ENGINE_API extern INT GSteamStatsSecurityPassed;
// The integrity check made by Initialize and by the game server passed:
// statistics count on this machine (relevance, the local events, the relay).
ENGINE_API extern INT GSteamStatsEnabled;
// The game server's check found Steam not ready and said so once.
ENGINE_API extern INT GSteamNotReadyLogged;

// The statistics as script keeps them; each serialises its fields in order.
struct FSteamStatInt {
  INT Value = 0;
  friend FArchive& operator<<(FArchive& Ar, FSteamStatInt& Stat) { return Ar << Stat.Value; }
};

struct FSteamStatFloat {
  FLOAT Value = 0.f;
  friend FArchive& operator<<(FArchive& Ar, FSteamStatFloat& Stat) { return Ar << Stat.Value; }
};

// An average rate: a count over a length of time.
struct FSteamStatAverage {
  FLOAT Numerator = 0.f;
  FLOAT Denominator = 0.f;
  friend FArchive& operator<<(FArchive& Ar, FSteamStatAverage& Stat) {
    return Ar << Stat.Numerator << Stat.Denominator;
  }
};

class ENGINE_API ASteamStatsAndAchievementsBase : public AActor {
  DECLARE_CLASS(ASteamStatsAndAchievementsBase, AActor, CLASS_Config, Engine)
 public:
  BITFIELD bStatsWritable : 1;
  APlayerController* MyOwner = nullptr;
  BITFIELD bScriptOnlyFlag : 1;
  FLOAT StatsTimerRate = 0.f;
  TArray<FString> ScriptOnlyNames;
  TArray<FString> AchievementNames;
  BITFIELD bUsedCheats : 1;
  // Config: reset all of the player's statistics and achievements at the
  // next request.
  BITFIELD bResetStats : 1;
  BITFIELD bDebugStats : 1;
  FScriptDelegate OnDataInitialized;

  // Only the owning player's connection (the owner chain from this actor
  // reaches the viewer) receives the actor, and only while statistics are
  // enabled.
  UBOOL IsNetRelevantFor(APlayerController* RealViewer, AActor* Viewer, FVector SrcLocation) override;
  // Asks Steam for the player's statistics (resetting them first when
  // bResetStats is set); the answer fires OnStatsAndAchievementsReady.
  virtual void GetStatsAndAchievements();
  // An achievement of this player is complete, as the other side of the
  // connection said: a client stores it with Steam; with statistics enabled
  // the local event fires for every entry of AchievementNames that matches.
  virtual void SetAchievementCompleted(const FString& AchievementName);
  // Sets the achievement completed in Steam and stores the statistics,
  // unless the player used cheats or the check never passed.
  virtual void FlushAchievementToSteam(const FString& AchievementName);

  // 1 when every loaded code package is a known one with its expected MD5
  // digest; logs each one that is not.
  static INT CheckSecurity();
  // 1 when the file's MD5 digest is ExpectedDigest (case ignored).
  static INT DoMD5Check(const TCHAR* Filename, const TCHAR* ExpectedDigest);

  void eventOnStatsAndAchievementsReady();
  void eventSetLocalAchievementCompleted(INT Index);

  // Whether an entry of AchievementNames equals Name (case ignored).
  UBOOL IsAchievementName(const FString& Name) const;
  // The player of this actor sits at this machine: standalone play, or the
  // listen server's own player.
  UBOOL IsLocalPlayer() const;

  // The script natives, bound by name.
  DECLARE_FUNCTION(execInitialize);
  DECLARE_FUNCTION(execGetStatsAndAchievements);
  DECLARE_FUNCTION(execGetStatInt);
  DECLARE_FUNCTION(execGetStatFloat);
  DECLARE_FUNCTION(execGetStatAverage);
  DECLARE_FUNCTION(execGetAchievementCompleted);
  DECLARE_FUNCTION(execInitStatInt);
  DECLARE_FUNCTION(execInitStatFloat);
  DECLARE_FUNCTION(execSetStatInt);
  DECLARE_FUNCTION(execSetStatFloat);
  DECLARE_FUNCTION(execSetStatAverage);
  DECLARE_FUNCTION(execSetNetDirty);
  DECLARE_FUNCTION(execFlushStatToSteamInt);
  DECLARE_FUNCTION(execFlushStatToSteamFloat);
  DECLARE_FUNCTION(execFlushStatToSteamAverage);
  DECLARE_FUNCTION(execFlushStatsToSteamDatabase);
  DECLARE_FUNCTION(execGetAchievementDescription);
  DECLARE_FUNCTION(execSetAchievementCompleted);
};

struct SteamStatsAndAchievementsBase_eventSetLocalAchievementCompleted_Parms {
  INT Index;
};

// The longest achievement name the relay carries; a longer one is neither
// sent nor taken.
const INT MaxRelayedAchievementName = 127;

// Sends "SA N=Name" on Connection's control channel at once; false (and
// nothing sent) for a name longer than MaxRelayedAchievementName.
ENGINE_API UBOOL appSendAchievementCompleted(UNetConnection* Connection, const FString& Name);

// Called by the client helper when the statistics of Owner arrived.
ENGINE_API void StatsReadyCallback(AActor* Owner);
// The game server's hook: checks the packages again for the server.
ENGINE_API void StatsSecurityCallback();
// Either check passed.
ENGINE_API UBOOL PassedSecurityCheck();

// A code package the check knows: its name as a path tail ("/ENGINE.U") and
// its expected digest.
struct FPackageDigest {
  const TCHAR* Name;
  const TCHAR* Digest;
};
// Replaces the table of known packages (null and 0: the built-in one, hashed
// from the shipped packages when the module was built).
ENGINE_API void SetExpectedPackageDigests(const FPackageDigest* Table, INT Count);
