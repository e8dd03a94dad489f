// Controllers: what steers a pawn, a player's or a bot's; a player's
// controller belongs to a viewport or to a network connection.
#pragma once

#include "unreal/engine/actor.h"

class ENGINE_API AController : public AActor {
  DECLARE_CLASS(AController, AActor, 0, Engine)
 public:
  APlayerReplicationInfo* PlayerReplicationInfo = nullptr;
  AController* nextController = nullptr;
  // The pawn the controller steers.
  APawn* Pawn = nullptr;

  // Joins the level's controller list.
  void Spawned() override;
};

class ENGINE_API APlayerController : public AController {
  DECLARE_CLASS(APlayerController, AController, CLASS_NativeReplication, Engine)
 public:
  // The viewport or the connection of the player.
  UPlayer* Player = nullptr;
  AGameReplicationInfo* GameReplicationInfo = nullptr;
  AActor* VoiceReplicationInfo = nullptr;
  AActor* ChatManager = nullptr;
  // What the player sees through when viewing another actor.
  FRotator TargetViewRotation;
  FLOAT TargetEyeHeight = 0.f;
  // The game's spectating settings.
  BITFIELD bLockedBehindView : 1;
  BITFIELD bFirstPersonSpectateOnly : 1;
  BITFIELD bAllowRoamWhileSpectating : 1;
  BITFIELD bViewBlackWhenDead : 1;
  BITFIELD bViewBlackOnDeadNotViewingPlayers : 1;
  BITFIELD bAllowRoamWhileDeadSpectating : 1;
  // The player's Steam statistics and achievements actor (replicated).
  ASteamStatsAndAchievementsBase* SteamStatsAndAchievements = nullptr;

  // Defined by the module that carries the game's changes; the Platform
  // steps are the platform's checks before and after the game's.
  INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                           UActorChannel* Channel) override;
  // GameReplicationInfo, VoiceReplicationInfo and ChatManager.
  INT* PlatformRepGameInfos(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
  // TargetViewRotation and TargetEyeHeight, dirty or not.
  INT* PlatformRepViewTarget(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);

  // The game's post-processing natives, defined by the engine module.
  DECLARE_FUNCTION(execPostFX_SetParameter);
  DECLARE_FUNCTION(execPostFX_IsActive);
  DECLARE_FUNCTION(execPostFX_SetActive);
  DECLARE_FUNCTION(execPostFX_IsBloomCapable);
  DECLARE_FUNCTION(execPostFX_IsReady);
};
