// The information actors: the level's (net mode, game, controllers), the
// game's rules object and the replicated information about the game and
// each player.
#pragma once

#include "unreal/engine/actor.h"

class ENGINE_API AReplicationInfo : public AInfo {
  DECLARE_CLASS(AReplicationInfo, AInfo, 0, Engine)
};

class ENGINE_API APlayerReplicationInfo : public AReplicationInfo {
  DECLARE_CLASS(APlayerReplicationInfo, AReplicationInfo, 0, Engine)
 public:
  FString PlayerName;
  FLOAT Score = 0.f;
};

class ENGINE_API AGameReplicationInfo : public AReplicationInfo {
  DECLARE_CLASS(AGameReplicationInfo, AReplicationInfo, 0, Engine)
 public:
  FString ServerName;
};

// The game's rules object of a level; only servers and standalone play have
// one.
class ENGINE_API AGameInfo : public AInfo {
  DECLARE_CLASS(AGameInfo, AInfo, 0, Engine)
 public:
  INT MaxPlayers = 16;
  INT NumPlayers = 0;
  INT NumBots = 0;
  FLOAT GameDifficulty = 0.f;
  // The server asks for secure mode unless the command line says otherwise.
  BITFIELD bSecureServer : 1;
  FString Description;
  AGameReplicationInfo* GameReplicationInfo = nullptr;

  // Script event: whether joining needs a password.
  UBOOL eventIsPassworded();

  // The game's natives, defined by the engine module.
  DECLARE_FUNCTION(execUpdateSteamUserData);
};

struct GameInfo_eventIsPassworded_Parms {
  UBOOL ReturnValue;
};

class ENGINE_API ALevelInfo : public AInfo {
  DECLARE_CLASS(ALevelInfo, AInfo, 0, Engine)
 public:
  BYTE NetMode = NM_Standalone;
  AGameInfo* Game = nullptr;
  // Every controller of the level, linked through nextController.
  AController* ControllerList = nullptr;

  // The controller of the player who sits at this machine, or null.
  APlayerController* GetLocalPlayerController() const;
};
