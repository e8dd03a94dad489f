// The client side of Steam for the whole process: the join-request and
// statistics callbacks, the internet server-list request with its filters
// and repeats, the persona name, the hook that tells a statistics actor its
// statistics arrived, thin wrappers over the user statistics, and a
// callback pump. The launcher builds it and puts it into the file manager's
// SteamClientHelper; the engine finds it there.
#pragma once

#include "unreal/engine.h"

#include "steam/steam_api.h"

typedef void (*FConsoleCommandFunc)(void* Context, const TCHAR* Command);
typedef void (*FServerRespondedFunc)(void* Context, SteamServerItem* Server);
typedef void (*FServerListCompleteFunc)(void* Context, INT AcceptedCount);
typedef void (*FServerListFailedFunc)(void* Context);
typedef void (*FStatsReadyFunc)(AActor* Owner);

class ENGINE_API FSteamClientHelper : public ISteamServerListResponse {
 public:
  enum { MaxListRepeats = 5 };

  // Registers the join-request and statistics callbacks; everything else
  // starts cleared.
  FSteamClientHelper();
  // Shuts down, then unregisters the callbacks.
  ~FSteamClientHelper();
  FSteamClientHelper(const FSteamClientHelper&) = delete;
  FSteamClientHelper& operator=(const FSteamClientHelper&) = delete;

  // Shuts the client side of Steam down and drops the server-list request.
  void Shutdown();
  // Pumps the client callbacks every 0.2 s of frame time.
  void Tick(FLOAT DeltaTime);
  // Empty without the friends interface.
  FString GetPersonaName();

  // Asks for the internet server list of GameDir, filtered by Steam (not
  // empty, not full, secure) and here (also no password, dedicated,
  // statistics enabled, the difficulty digit unless it is -1). A request
  // under way answers true and stays as it is; without the server-list
  // interface the answer is false.
  BYTE RequestServerList(const ANSICHAR* GameDir, BYTE bNotEmpty, BYTE bNotFull, BYTE bNoPassword, BYTE bDedicated,
                         BYTE bSecure, BYTE bStatsEnabled, INT Difficulty);
  void ServerResponded(int Server) override;
  void ServerFailedToRespond(int Server) override;
  void RefreshComplete(int Response) override;
  // Whether a server passes the filters kept here.
  UBOOL AcceptsServer(const SteamServerItem& Server) const;

  void OnGameServerChangeRequested(SteamJoinRequest* Data);
  void OnUserStatsReceived(SteamUserStatsReceived* Data);

  // The user statistics. Without the interface they do nothing and answer
  // -1 (integers and floats) or false.
  void RequestCurrentStats(AActor* Owner);
  INT GetStatInt(const ANSICHAR* Name);
  FLOAT GetStatFloat(const ANSICHAR* Name);
  UBOOL GetAchievement(const ANSICHAR* Name);
  void SetStatInt(const ANSICHAR* Name, INT Value);
  void SetStatFloat(const ANSICHAR* Name, FLOAT Value);
  void UpdateAvgRateStat(const ANSICHAR* Name, FLOAT CountThisSession, DOUBLE SessionLength);
  // Sets the achievement completed and stores the statistics.
  void SetAchievement(const ANSICHAR* Name);
  void StoreStats();
  void ResetAllStats(UBOOL bAchievementsToo);
  // The "name" and "desc" attributes, cut to the buffers; empty without the
  // interface.
  void GetAchievementDisplayAttributes(const ANSICHAR* Name, ANSICHAR (&DisplayName)[256],
                                       ANSICHAR (&Description)[1024]);

  // The last-write time (UTC) of a file; seconds above 59 read 59. False
  // when the file's attributes cannot be read.
  static UBOOL GetFileTimeParts(const TCHAR* Filename, INT& Hour, INT& Minute, INT& Second, INT& Day, INT& Month,
                                INT& Year);

  SteamCallback<FSteamClientHelper, SteamJoinRequest> JoinRequestCallback;
  FConsoleCommandFunc ConsoleCommandFunc = nullptr;
  void* ConsoleCommandContext = nullptr;
  void* ServerListContext = nullptr;
  FServerRespondedFunc ServerRespondedFunc = nullptr;
  FServerListCompleteFunc ServerListCompleteFunc = nullptr;
  FServerListFailedFunc ServerListFailedFunc = nullptr;
  AActor* StatsOwner = nullptr;
  FStatsReadyFunc StatsReadyFunc = nullptr;
  SteamCallback<FSteamClientHelper, SteamUserStatsReceived> StatsReceivedCallback;
  UBOOL bSteamInitialized = 0;
  FLOAT CallbackTimer = 0.f;
  INT AcceptedCount = 0;
  BYTE bRequestPending = 0;
  INT RequestRetries = 0;
  SteamServerFilter* Filters = nullptr;
  INT FilterCount = 0;
  BYTE bFilterNotFull = 0;
  BYTE bFilterNotEmpty = 0;
  BYTE bFilterNoPassword = 0;
  BYTE bFilterDedicated = 0;
  BYTE bFilterStatsEnabled = 0;
  INT FilterDifficulty = 0;

 private:
  // Asks Steam for the list with the kept filters.
  BYTE SendListRequest();
  void EndListRequest();
};

// The frame time since the client callbacks were last pumped by
// UInteractionMaster::MasterProcessTick (every 0.2 s).
ENGINE_API extern FLOAT GSteamCallbackTimer;

// The Steam client's language: the string value "Language" of the current
// user's key "Software\Valve\Steam"; the last one read when it cannot be
// read now, empty before any.
ENGINE_API FString GetSteamLanguage();
