// A level: its actors (the level information first), the URL it was
// loaded from and, once it listens, its network driver.
//
// Listen, TickNetServer and SpawnPlayActor are defined by the module that
// carries the game's changes; the Platform steps below are the platform's
// parts of them.
#pragma once

#include "unreal/engine/info.h"
#include "unreal/engine/line_check.h"
#include "unreal/engine/net.h"

class UDemoRecDriver;
class UEngine;

class ENGINE_API ULevel : public UObject {
  DECLARE_CLASS(ULevel, UObject, 0, Engine)
 public:
  ULevel() = default;
  // A level loaded from InURL by InEngine, with its level information.
  ULevel(UEngine* InEngine, const FURL& InURL);

  ALevelInfo* GetLevelInfo() const { return Actors.Num() ? static_cast<ALevelInfo*>(Actors(0)) : nullptr; }

  // Spawns an actor of Class (a child of AActor) into the level.
  AActor* SpawnActor(UClass* Class, AActor* Owner = nullptr);
  template <class T>
  T* Spawn(AActor* Owner = nullptr) {
    return static_cast<T*>(SpawnActor(T::StaticClass(), Owner));
  }

  // Makes the level a server: false with Error when it cannot listen.
  UBOOL Listen(FString& Error);
  // The server's network work of one frame.
  void TickNetServer(FLOAT DeltaSeconds);
  // The controller for a player who logs in, bound to the player; null with
  // Error when the game refuses.
  APlayerController* SpawnPlayActor(UPlayer* Player, ENetRole RemoteRole, const FURL& InURL, FString& Error);
  // A text line that arrived on Connection's control channel: from the
  // server on a client, from a client on a server. The platform's own
  // texts (log-in and the like) are not part of this stand-in.
  void NotifyReceivedText(UNetConnection* Connection, const TCHAR* Text);

  // Creates and starts the network driver and sets the net mode: a
  // listen server when this process plays, else a dedicated server.
  UBOOL PlatformListen(FString& Error);
  // Once a second, a line with the number of connections to the log.
  void PlatformTickNetStats(FLOAT DeltaSeconds);
  // For every client connection with a player, the actors relevant to it.
  void PlatformTickNetClients(FLOAT DeltaSeconds);
  // The game's player controller with its replication info (named by the
  // URL's Name option), bound to Player.
  APlayerController* PlatformSpawnPlayActor(UPlayer* Player, ENetRole RemoteRole, const FURL& InURL, FString& Error);

  // Moves Actor by Delta and turns it to NewRotation, with the actors
  // attached to it. Defined by the module that carries the game's changes;
  // the Platform steps are the platform's parts of it. The platform's move
  // sweeps nothing: the actor goes where it is sent.
  UBOOL MoveActor(AActor* Actor, const FVector& Delta, const FRotator& NewRotation, FCheckResult& Hit,
                  UBOOL bTest = 0, UBOOL bIgnorePawns = 0, UBOOL bIgnoreBases = 0, UBOOL bNoFail = 0);
  // Moves and turns the actor itself.
  UBOOL PlatformMoveActorSelf(AActor* Actor, const FVector& Delta, const FRotator& NewRotation, FCheckResult& Hit);
  // The controller of an attached pawn turns with its base by DeltaRotation;
  // returns the controller's roll from before (0 without a controller).
  INT PlatformTurnAttachedController(APawn* Pawn, const FRotator& DeltaRotation);
  // Moves an attached actor by Delta to NewRotation, keeping its offset from
  // its base.
  void PlatformMoveAttached(AActor* Attached, const FVector& Delta, const FRotator& NewRotation);

  // Whether the segment from Start to End, swept by Extent, runs clear for
  // SourceActor; Hit gets the nearest thing it runs into (Time 1 if none).
  UBOOL SingleLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start,
                        DWORD TraceFlags, const FVector& Extent = FVector());
  // Everything the segment runs into, nearest first, on Mem (given back with
  // the caller's mark); null for nothing. The source actor is never hit,
  // other actors when they collide and their ShouldTrace agrees, the walls
  // with TRACE_Level.
  FCheckResult* MultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
                               ALevelInfo* LevelInfo, DWORD TraceFlags, AActor* SourceActor);

  TArray<AActor*> Actors;
  // The level's walls.
  TArray<FBox> Walls;
  FURL URL;
  UEngine* Engine = nullptr;
  UNetDriver* NetDriver = nullptr;
  // The driver that records or plays back a demo, or null.
  UDemoRecDriver* DemoRecDriver = nullptr;
  FLOAT NetStatsSeconds = 0.f;
};
