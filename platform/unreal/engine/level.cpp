/*
 * Builds a level's actor list, starts its server side and binds players who log in. The
 * constructor spawns the level information first, and the other methods rely on that slot, since
 * GetLevelInfo reads Actors(0). The driver that PlatformListen stores is what the two tick steps
 * work on.
 */
#include "unreal/engine/level.h"

#include "unreal/engine/controller.h"

IMPLEMENT_CLASS(ULevel, nullptr)

ULevel::ULevel(UEngine* InEngine, const FURL& InURL) : URL(InURL), Engine(InEngine) {
  Spawn<ALevelInfo>();
}

AActor* ULevel::SpawnActor(UClass* Class, AActor* Owner) {
  guard(ULevel::SpawnActor);
  check(Class && Class->IsChildOf(AActor::StaticClass()));
  AActor* Actor = static_cast<AActor*>(StaticConstructObject(Class, GetOuter()));
  Actor->XLevel = this;
  Actor->Owner = Owner;
  Actors.AddItem(Actor);
  // Looked up after the actor joins the list, so that the first actor spawned, the level
  // information, gets itself as its Level.
  Actor->Level = GetLevelInfo();
  Actor->Spawned();
  return Actor;
  unguard;
}

UBOOL ULevel::PlatformListen(FString& Error) {
  guard(ULevel::PlatformListen);
  if (NetDriver) {
    Error = TEXT("Already networking");
    return 0;
  }
  UNetDriver* Driver = ConstructObject<UNetDriver>(UNetDriver::StaticClass(), GetOuter());
  if (!Driver->InitListen(this, URL, Error)) {
    delete Driver;
    return 0;
  }
  // Stored only after a successful start, so a failed attempt leaves the level free to try again.
  NetDriver = Driver;
  GetLevelInfo()->NetMode = GIsClient ? NM_ListenServer : NM_DedicatedServer;
  return 1;
  unguard;
}

void ULevel::PlatformTickNetStats(FLOAT DeltaSeconds) {
  // Time builds up even without a driver, and any surplus is dropped: frames of 0.6 and 0.7 reach
  // 1.3, log one line and restart from 0.
  NetStatsSeconds += DeltaSeconds;
  if (NetStatsSeconds < 1.f || !NetDriver) return;
  NetStatsSeconds = 0.f;
  debugf(NAME_DevNet, TEXT("Server: %i connections"), NetDriver->ClientConnections.Num());
}

void ULevel::PlatformTickNetClients(FLOAT) {
  if (!NetDriver) return;
  for (UNetConnection* Connection : NetDriver->ClientConnections) {
    // Emptied before the player test, so a connection without a player keeps no stale list.
    Connection->RelevantActors.Empty();
    APlayerController* Viewer = Connection->Actor;
    if (!Viewer) continue;
    for (AActor* Actor : Actors)
      if (Actor && Actor->RemoteRole != ROLE_None && Actor->IsNetRelevantFor(Viewer, Viewer, Viewer->Location))
        Connection->RelevantActors.AddItem(Actor);
  }
}

APlayerController* ULevel::PlatformSpawnPlayActor(UPlayer* Player, ENetRole RemoteRole, const FURL& InURL,
                                                  FString& Error) {
  guard(ULevel::PlatformSpawnPlayActor);
  Error.Empty();
  if (!GetLevelInfo()->Game) {
    Error = TEXT("No game to log in to");
    return nullptr;
  }
  APlayerController* Controller = Spawn<APlayerController>();
  Controller->RemoteRole = RemoteRole;
  APlayerReplicationInfo* Info = Spawn<APlayerReplicationInfo>(Controller);
  Info->PlayerName = InURL.GetOption(TEXT("Name="), TEXT("Player"));
  Controller->PlayerReplicationInfo = Info;
  Controller->Player = Player;
  // Both directions are needed: PlatformTickNetClients reads the connection's Actor,
  // GetLocalPlayerController the controller's Player.
  Player->Actor = Controller;
  return Controller;
  unguard;
}
