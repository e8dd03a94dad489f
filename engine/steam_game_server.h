// The listing of a listening level with Steam's game servers: registration,
// server details and game tags, the callback pump and shutdown. One session
// serves the process; the file manager's SteamGameServerSession holds it.
#pragma once

#include "unreal/engine.h"

#include "steam/steam_api.h"

typedef void (*FStatsSecurityFunc)();

class ENGINE_API FSteamGameServerSession {
 public:
  // What the session tells Steam: its protocol version and its ports beside
  // the level's port.
  enum { ProtocolVersion = 7, SteamPortOffset = 12853, QueryPortOffset = 21145 };

  FSteamGameServerSession();
  ~FSteamGameServerSession();
  FSteamGameServerSession(const FSteamGameServerSession&) = delete;
  FSteamGameServerSession& operator=(const FSteamGameServerSession&) = delete;
  // From the engine's allocator.
  static void* operator new(size_t Size) { return appMalloc(static_cast<DWORD>(Size), TEXT("new")); }
  static void operator delete(void* Memory) { appFree(Memory); }

  // Registers the level's server with Steam; true when Steam took it.
  UBOOL Init(ULevel* InLevel, UNetDriver* InNetDriver, FOutputDevice* InLog, UBOOL bSecureDefault);
  void Rebind(ULevel* InLevel, UNetDriver* InNetDriver, FOutputDevice* InLog);
  // Pumps the game-server callbacks every 0.05 s while registered.
  void Tick(FLOAT DeltaTime);
  // Sends the server's data, status and tags.
  void SendServerDetails();
  void OnServersConnected(SteamServersConnected* Data);
  void OnServersDisconnected(SteamServersDisconnected* Data);
  void Shutdown();
  UBOOL IsInitialized() const { return bInitialized; }

  SteamCallback<FSteamGameServerSession, SteamServersConnected> ServersConnectedCallback;
  SteamCallback<FSteamGameServerSession, SteamServersDisconnected> ServersDisconnectedCallback;
  BYTE bInitialized = 0;
  ULevel* Level = nullptr;
  UNetDriver* NetDriver = nullptr;
  FOutputDevice* Log = nullptr;
  FLOAT CallbackTimer = 0.f;
  BYTE bStatsEnabled = 0;
  FStatsSecurityFunc StatsSecurityFunc = nullptr;

  // Counts the calls of SendServerDetails: its line is logged at the first
  // call and then at every seventh (process-wide, starts at 6).
  static INT DetailsLogCounter;
};

// The game directory Steam lists the server under: the active mod's
// [MOD] ModTitle from its definition file, else "grimward".
ENGINE_API FString appSteamGameDirectory();
