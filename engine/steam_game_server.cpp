/*
 * Registers a listening level with Steam and keeps its public entry up to date. Init starts
 * Steam's game server and stores the level, net driver and log; Rebind swaps these three when a
 * later level listens under the same registration. Tick pumps the callbacks, and the one for a
 * made connection sends the server details. bInitialized marks the time between a successful Init
 * and Shutdown, and Tick does nothing outside it. The session does not own the level, driver or
 * log, so it must be rebound before they are used after a level change.
 */
#include "engine/steam_game_server.h"

#include <cstddef>

#include "core/mod_selection.h"
#include "engine/steam_text.h"

// The stand-in's layout of the members in declared order.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(FSteamGameServerSession, ServersDisconnectedCallback) == 24);
// The class has no virtual functions, so the first callback lies at 0 and the two of 24 bytes each
// end at 48. The other offsets follow with 4-byte pointers.
static_assert(offsetof(FSteamGameServerSession, bInitialized) == 48);
static_assert(offsetof(FSteamGameServerSession, Level) == 52);
static_assert(offsetof(FSteamGameServerSession, Log) == 60);
static_assert(offsetof(FSteamGameServerSession, CallbackTimer) == 64);
static_assert(offsetof(FSteamGameServerSession, bStatsEnabled) == 68);
static_assert(offsetof(FSteamGameServerSession, StatsSecurityFunc) == 72);
static_assert(sizeof(FSteamGameServerSession) == 76);
#pragma GCC diagnostic pop

namespace {

const FLOAT ServerCallbackInterval = 0.05f;
const TCHAR* const DefaultGameDir = TEXT("grimward");

}  // namespace

INT FSteamGameServerSession::DetailsLogCounter = 6;

FString appSteamGameDirectory() {
  FString Title;
  // All conditions must hold for a mod's title to be used: a mod path, a loaded configuration and
  // a ModTitle entry that can be read.
  if (GModPath[0] && GConfig && GConfig->GetString(TEXT("MOD"), TEXT("ModTitle"), Title, GModDef)) return Title;
  return FString(DefaultGameDir);
}

// The game-server flag ties both callbacks to SteamGameServer_RunCallbacks, so they arrive through
// this class's Tick and not through the client's pump.
FSteamGameServerSession::FSteamGameServerSession()
    : ServersConnectedCallback(this, &FSteamGameServerSession::OnServersConnected, SteamCallbackFlag_GameServer),
      ServersDisconnectedCallback(this, &FSteamGameServerSession::OnServersDisconnected, SteamCallbackFlag_GameServer) {
  SteamAPI_RegisterCallback(&ServersConnectedCallback, SteamServersConnected::CallbackId);
  SteamAPI_RegisterCallback(&ServersDisconnectedCallback, SteamServersDisconnected::CallbackId);
}

FSteamGameServerSession::~FSteamGameServerSession() {
  // Skipped when Shutdown has already run or Init never succeeded.
  if (bInitialized) Shutdown();
  SteamAPI_UnregisterCallback(&ServersConnectedCallback);
  SteamAPI_UnregisterCallback(&ServersDisconnectedCallback);
}

UBOOL FSteamGameServerSession::Init(ULevel* InLevel, UNetDriver* InNetDriver, FOutputDevice* InLog,
                                    UBOOL bSecureDefault) {
  guard(FSteamGameServerSession::Init);
  INT Port = InLevel->URL.Port;
  FString Version = FString::Printf(TEXT("%i.%i.%i.%i"), 1, 0, 0, 2);
  UBOOL bSecure = appSteamSecureMode(appCmdLine(), bSecureDefault);
  // Without secure mode the server still runs in authentication mode.
  INT Mode = bSecure ? SteamServerMode_Secure : SteamServerMode_Authentication;
  FString GameDirectory = appSteamGameDirectory();
  // The other ports are fixed distances from the level's port: for 7777 the Steam port is 20630
  // and the query port 28922.
  bInitialized = SteamGameServer_Init(InNetDriver->LocalAddr, static_cast<uint16_t>(Port + SteamPortOffset),
                                      static_cast<uint16_t>(Port), static_cast<uint16_t>(Port),
                                      static_cast<uint16_t>(Port + QueryPortOffset), Mode, TCHAR_TO_ANSI(*GameDirectory),
                                      TCHAR_TO_ANSI(*Version))
                     ? 1
                     : 0;
  if (bInitialized)
    if (ISteamMasterServerUpdater* Updater = SteamMasterServerUpdater()) Updater->SetActive(true);
  // Stored even when registration failed. Until this point Level is null and SendServerDetails
  // returns without sending.
  Log = InLog;
  Level = InLevel;
  NetDriver = InNetDriver;
  return bInitialized;
  unguard;
}

void FSteamGameServerSession::Rebind(ULevel* InLevel, UNetDriver* InNetDriver, FOutputDevice* InLog) {
  Level = InLevel;
  NetDriver = InNetDriver;
  Log = InLog;
}

void FSteamGameServerSession::Tick(FLOAT DeltaTime) {
  if (!bInitialized) return;
  CallbackTimer += DeltaTime;
  if (CallbackTimer < ServerCallbackInterval) return;
  // Starts again from zero, so slow frames stretch the interval: at 0.03 s a frame the pump runs
  // every 0.06 s.
  CallbackTimer = 0.f;
  SteamGameServer_RunCallbacks();
}

void FSteamGameServerSession::SendServerDetails() {
  guard(FSteamGameServerSession::SendServerDetails);
  ALevelInfo* Info = Level ? Level->GetLevelInfo() : nullptr;
  AGameInfo* Game = Info ? Info->Game : nullptr;
  // The game info supplies nearly everything below, so without it nothing is sent and the log
  // counter does not move.
  if (!Game) return;
  FString ServerName = Game->GameReplicationInfo ? Game->GameReplicationInfo->ServerName : FString();

  // The test sees the count before it is raised: after a reset the next six calls see 0 to 5, and
  // the seventh sees 6 and logs.
  if (DetailsLogCounter++ >= 6) {
    if (Log)
      Log->Logf(TEXT("STEAMAUTH : Sending updated server details - %s %i | %i"), *ServerName,
                Game->NumPlayers + Game->NumBots, Game->MaxPlayers);
    DetailsLogCounter = 0;
  }

  FString GameDirectory = appSteamGameDirectory();
  // The two Steam interfaces are fetched separately; if one is missing, the other's part is still
  // sent.
  if (ISteamMasterServerUpdater* Updater = SteamMasterServerUpdater())
    Updater->SetBasicServerData(ProtocolVersion, Info->NetMode == NM_DedicatedServer, "255",
                                TCHAR_TO_ANSI(*GameDirectory), static_cast<uint16_t>(Game->MaxPlayers),
                                Game->eventIsPassworded() != 0, TCHAR_TO_ANSI(*Game->Description));
  if (ISteamGameServer* Server = SteamGameServer()) {
    FString Map = appMapNameWithoutExtension(*Game->XLevel->URL.Map);
    // Players and bots go to Steam as separate numbers, while the log line above shows their sum.
    Server->UpdateServerStatus(Game->NumPlayers, Game->MaxPlayers, Game->NumBots, TCHAR_TO_ANSI(*ServerName),
                               TCHAR_TO_ANSI(*ServerName), TCHAR_TO_ANSI(*Map));
    // Carries the dedicated flag, the statistics flag and the difficulty, the same three things
    // that the client's AcceptsServer looks up in a server's tags.
    FString Tags = appSteamGameTags(Info->NetMode == NM_DedicatedServer, bStatsEnabled, Game->GameDifficulty);
    Server->SetGameTags(TCHAR_TO_ANSI(*Tags));
  }
  unguard;
}

void FSteamGameServerSession::OnServersConnected(SteamServersConnected*) {
  // The statistics check runs first, so the tags carry its result.
  if (StatsSecurityFunc) StatsSecurityFunc();
  // Init sends no details itself, so this is where Steam first gets them after a connection.
  SendServerDetails();
  if (Log) Log->Log(TEXT("STEAMAUTH : Connected to Steam Servers"));
}

// The session stays initialized, so Tick goes on pumping and a later reconnection is still heard.
void FSteamGameServerSession::OnServersDisconnected(SteamServersDisconnected*) {
  if (Log) Log->Log(TEXT("STEAMAUTH : Disconnected from Steam Servers"));
}

// The updater and the server are used before SteamGameServer_Shutdown, which ends their
// interfaces. Clearing the flag last stops Tick and lets a later Listen call Init again.
void FSteamGameServerSession::Shutdown() {
  if (ISteamMasterServerUpdater* Updater = SteamMasterServerUpdater()) Updater->SetActive(false);
  if (ISteamGameServer* Server = SteamGameServer()) Server->LogOff();
  SteamGameServer_Shutdown();
  bInitialized = 0;
}
