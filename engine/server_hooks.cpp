// The game's changes to a listening level: its Steam game-server session is
// made and bound at every listen, ticked with the network, told of every
// player who logs in, and shut down with the engine.
#include "engine/steam_game_server.h"

namespace {

// The player's name, score and Steam ID for the game server.
void UpdateUserData(ISteamGameServer* Server, UNetConnection* Connection, APlayerReplicationInfo* Info) {
  // Converting a negative float to an unsigned integer is undefined in C++, so a score at or below
  // zero is sent as 0. A score of 12.9 is sent as 12, one of -3.5 as 0.
  uint32_t Score = Info->Score > 0.f ? static_cast<uint32_t>(Info->Score) : 0;
  Server->UpdateUserData(Connection->SteamID, TCHAR_TO_ANSI(*Info->PlayerName), Score);
}

}  // namespace

// Only PlatformListen decides the result: a level whose Steam registration fails still listens and
// returns 1.
UBOOL ULevel::Listen(FString& Error) {
  guard(ULevel::Listen);
  if (!PlatformListen(Error)) return 0;
  // A reference to the file manager's pointer, so a session made here is the one the tick, the
  // script native and Destroy find later.
  FSteamGameServerSession*& Session = GFileManager->SteamGameServerSession;
  if (!Session) Session = new FSteamGameServerSession;
  AGameInfo* Game = GetLevelInfo()->Game;
  // Init needs the game info for its secure setting. A session that failed to start is tried again
  // at the next listen, since it is still uninitialized.
  if (!Session->IsInitialized() && Game) {
    if (Session->Init(this, NetDriver, GLog, Game->bSecureServer))
      GLog->Log(TEXT("STEAMAUTH : Steam auth system activation successful"));
    else
      GLog->Log(TEXT("STEAMAUTH : Steam auth system activation failed"));
  } else {
    // A session that is already registered outlives the level it was made for, so it must be
    // pointed at the new level and net driver before SendServerDetails reads them.
    Session->Rebind(this, NetDriver, GLog);
  }
  return 1;
  unguard;
}

void ULevel::TickNetServer(FLOAT DeltaSeconds) {
  guard(ULevel::TickNetServer);
  PlatformTickNetStats(DeltaSeconds);
  // Null until the first listen has made the session.
  if (FSteamGameServerSession* Session = GFileManager->SteamGameServerSession) Session->Tick(DeltaSeconds);
  PlatformTickNetClients(DeltaSeconds);
  unguard;
}

APlayerController* ULevel::SpawnPlayActor(UPlayer* Player, ENetRole RemoteRole, const FURL& InURL, FString& Error) {
  guard(ULevel::SpawnPlayActor);
  APlayerController* Controller = PlatformSpawnPlayActor(Player, RemoteRole, InURL, Error);
  if (!Controller) return nullptr;
  ISteamGameServer* Server = SteamGameServer();
  BYTE NetMode = GetLevelInfo()->NetMode;
  // The cast gives null for a player who is not on a network connection, such as the host of a
  // listen server, and no Steam data is sent for that player.
  UNetConnection* Connection = Cast<UNetConnection>(Controller->Player);
  if (Server && (NetMode == NM_DedicatedServer || NetMode == NM_ListenServer) && Connection &&
      Controller->PlayerReplicationInfo)
    UpdateUserData(Server, Connection, Controller->PlayerReplicationInfo);
  return Controller;
  unguard;
}

void AGameInfo::execUpdateSteamUserData(FFrame& Stack, RESULT_DECL) {
  guard(AGameInfo::execUpdateSteamUserData);
  // Ends the reading of the script call's parameters, so it must run before any of the early
  // returns.
  P_FINISH;
  UNetDriver* Driver = XLevel ? XLevel->NetDriver : nullptr;
  if (!Driver) return;
  FSteamGameServerSession* Session = GFileManager->SteamGameServerSession;
  if (Session && Session->IsInitialized()) Session->SendServerDetails();
  ISteamGameServer* Server = SteamGameServer();
  if (!Server) return;
  // Walks the controllers and looks up the connection whose actor each one is. A bot matches no
  // connection, so nothing is sent for it.
  for (AController* Controller = Level->ControllerList; Controller; Controller = Controller->nextController) {
    if (!Controller->PlayerReplicationInfo) continue;
    for (UNetConnection* Connection : Driver->ClientConnections)
      if (Connection->Actor == Controller) {
        UpdateUserData(Server, Connection, Controller->PlayerReplicationInfo);
        break;
      }
  }
  unguard;
}
// The index -1 gives the native no fixed number, so script binds it by name.
IMPLEMENT_FUNCTION(AGameInfo, -1, execUpdateSteamUserData)

void UEngine::Destroy() {
  guard(UEngine::Destroy);
  // The session goes before PlatformDestroy, as it still uses the log, Steam and the engine's
  // allocator.
  FSteamGameServerSession*& Session = GFileManager->SteamGameServerSession;
  if (Session) {
    if (Session->IsInitialized()) {
      GLog->Log(TEXT("STEAMAUTH : Shutting Down Server Steam Auth"));
      // Clears the initialized flag, so the destructor run by the delete below does not shut Steam
      // down a second time.
      Session->Shutdown();
    }
    delete Session;
    Session = nullptr;
  }
  PlatformDestroy();
  unguard;
}
