// The Steam client library as the game's engine module calls it: start-up
// and shutdown, callbacks, and the interfaces of user statistics, friends,
// server lists, the game server and the master-server updater.
//
// This is our own small stand-in (steam_api.dll) with an in-memory backend;
// tests drive the backend through steam_control.h. Texts are 8-bit.
#pragma once

#include <cstdint>

#if defined(STEAM_API_BUILD)
#define STEAM_API extern "C" __declspec(dllexport)
#else
#define STEAM_API extern "C" __declspec(dllimport)
#endif

typedef uint32_t SteamAppId;
typedef uint64_t SteamId;

// The callbacks the engine module listens to, by id.
struct SteamServersConnected {
  enum { CallbackId = 101 };
  uint8_t Unused;
};

struct SteamServersDisconnected {
  enum { CallbackId = 103 };
  int Result;
};

// A friend's invitation to join a server: the server's address ("1.2.3.4:7777")
// at the start of the data.
struct SteamJoinRequest {
  enum { CallbackId = 332 };
  char Server[256];
  char Password[256];
};

struct SteamUserStatsReceived {
  enum { CallbackId = 1101 };
  uint64_t GameId;
  int Result;  // ESteamResult
};

enum ESteamResult {
  SteamResult_OK = 1,
  SteamResult_Fail = 2,
};

// Callbacks with this flag are delivered by SteamGameServer_RunCallbacks,
// all others by SteamAPI_RunCallbacks.
enum { SteamCallbackFlag_GameServer = 2 };

// A callback object: its flags, its id (set by SteamAPI_RegisterCallback) and
// what runs when its callback arrives.
class SteamCallbackBase {
 public:
  virtual void Run(void* Data) = 0;

  uint8_t Flags = 0;
  int Id = 0;

 protected:
  ~SteamCallbackBase() = default;
};

// A callback object that calls a member function of its owner with the
// callback's data.
template <class TOwner, class TData>
class SteamCallback : public SteamCallbackBase {
 public:
  typedef void (TOwner::*Handler)(TData* Data);

  SteamCallback(TOwner* InOwner, Handler InHandler, uint8_t InFlags = 0) : Owner(InOwner), Func(InHandler) {
    Flags = InFlags;
  }
  void Run(void* Data) override { (Owner->*Func)(static_cast<TData*>(Data)); }

  TOwner* Owner;
  Handler Func;
};

class ISteamUserStats {
 public:
  // Asks for the user's statistics; the answer is the callback 1101.
  virtual bool RequestCurrentStats() = 0;
  // False when the statistic is unknown.
  virtual bool GetStatInt(const char* Name, int32_t* Value) = 0;
  virtual bool GetStatFloat(const char* Name, float* Value) = 0;
  virtual bool SetStatInt(const char* Name, int32_t Value) = 0;
  virtual bool SetStatFloat(const char* Name, float Value) = 0;
  virtual bool UpdateAvgRateStat(const char* Name, float CountThisSession, double SessionLength) = 0;
  // False when the achievement is unknown.
  virtual bool GetAchievement(const char* Name, bool* Achieved) = 0;
  virtual bool SetAchievement(const char* Name) = 0;
  virtual bool StoreStats() = 0;
  // Key "name" or "desc"; an empty text when there is none.
  virtual const char* GetAchievementDisplayAttribute(const char* Name, const char* Key) = 0;
  virtual bool ResetAllStats(bool AchievementsToo) = 0;

 protected:
  ~ISteamUserStats() = default;
};

class ISteamFriends {
 public:
  virtual const char* GetPersonaName() = 0;

 protected:
  ~ISteamFriends() = default;
};

// One filter of a server-list request.
struct SteamServerFilter {
  char Key[256];
  char Value[256];
};

// What a server list tells of one server.
struct SteamServerItem {
  int Players;
  int MaxPlayers;
  bool Password;
  char GameTags[128];
  char Name[64];
  char Map[32];
};

enum ESteamServerResponse {
  SteamServerResponse_ServersResponded = 0,
  SteamServerResponse_Failed = 1,
  SteamServerResponse_NoServersListed = 2,
};

// What a server-list request reports to, in this order.
class ISteamServerListResponse {
 public:
  virtual void ServerResponded(int Server) = 0;
  virtual void ServerFailedToRespond(int Server) = 0;
  virtual void RefreshComplete(int Response) = 0;  // ESteamServerResponse

 protected:
  ~ISteamServerListResponse() = default;
};

class ISteamMatchmakingServers {
 public:
  // Asks for the internet server list; the servers are reported to Response.
  virtual bool RequestInternetServerList(SteamAppId App, SteamServerFilter* Filters, uint32_t FilterCount,
                                         ISteamServerListResponse* Response) = 0;
  // A server of the internet list, or null.
  virtual SteamServerItem* GetServerDetails(int Server) = 0;

 protected:
  ~ISteamMatchmakingServers() = default;
};

class ISteamGameServer {
 public:
  virtual void LogOff() = 0;
  virtual bool UpdateUserData(SteamId User, const char* PlayerName, uint32_t Score) = 0;
  virtual void UpdateServerStatus(int Players, int MaxPlayers, int Bots, const char* ServerName,
                                  const char* SpectatorServerName, const char* MapName) = 0;
  virtual void SetGameTags(const char* Tags) = 0;

 protected:
  ~ISteamGameServer() = default;
};

class ISteamMasterServerUpdater {
 public:
  virtual void SetActive(bool Active) = 0;
  virtual void SetBasicServerData(uint16_t ProtocolVersion, bool Dedicated, const char* Region, const char* Product,
                                  uint16_t MaxReportedClients, bool Passworded, const char* GameDescription) = 0;

 protected:
  ~ISteamMasterServerUpdater() = default;
};

// Game-server modes of SteamGameServer_Init.
enum ESteamServerMode {
  SteamServerMode_Authentication = 2,
  SteamServerMode_Secure = 3,
};

// True when the client side is usable.
STEAM_API bool SteamAPI_Init();
// Delivers the pending client callbacks.
STEAM_API void SteamAPI_RunCallbacks();
STEAM_API void SteamAPI_Shutdown();
STEAM_API void SteamAPI_RegisterCallback(SteamCallbackBase* Callback, int Id);
STEAM_API void SteamAPI_UnregisterCallback(SteamCallbackBase* Callback);

// The interfaces; null when Steam does not offer them.
STEAM_API ISteamUserStats* SteamUserStats();
STEAM_API ISteamFriends* SteamFriends();
STEAM_API ISteamMatchmakingServers* SteamMatchmakingServers();
STEAM_API ISteamGameServer* SteamGameServer();
STEAM_API ISteamMasterServerUpdater* SteamMasterServerUpdater();

// IP is the address in host byte order (127.0.0.1 is 0x7F000001).
STEAM_API bool SteamGameServer_Init(uint32_t IP, uint16_t SteamPort, uint16_t GamePort, uint16_t SpectatorPort,
                                    uint16_t QueryPort, int ServerMode, const char* GameDir, const char* Version);
// Delivers the pending game-server callbacks.
STEAM_API void SteamGameServer_RunCallbacks();
STEAM_API void SteamGameServer_Shutdown();
