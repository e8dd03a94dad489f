// The information actors: the level's (net mode, game, controllers), the
// game's rules object and the replicated information about the game and
// each player.
#pragma once

#include "unreal/engine/actor.h"

class ENGINE_API AReplicationInfo : public AInfo {
  DECLARE_CLASS(AReplicationInfo, AInfo, 0, Engine)
};

class ENGINE_API APlayerReplicationInfo : public AReplicationInfo {
  DECLARE_CLASS(APlayerReplicationInfo, AReplicationInfo, CLASS_NativeReplication, Engine)
 public:
  FString PlayerName;
  FLOAT Score = 0.f;
  INT Kills = 0;
  FLOAT Deaths = 0.f;
  AActor* HasFlag = nullptr;
  BITFIELD bOutOfLives : 1;
  BITFIELD bBot : 1;
  BITFIELD bNoTeam : 1;
  FString CharacterName;
  // The game's copy of the last character name that passed its guard.
  FString LastCharacterName;
  INT StartTime = 0;
  INT PlayerID = 0;
  FString VoiceTypeName;
  AActor* CustomReplicationInfo = nullptr;
  // The player's statistics actor, once its Initialize ran.
  ASteamStatsAndAchievementsBase* SteamStatsAndAchievements = nullptr;

  // Defined by the module that carries the game's changes (with the guards
  // of the two texts); the Platform steps are the platform's checks between.
  INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                           UActorChannel* Channel) override;
  // Score, Kills, Deaths, HasFlag and bOutOfLives.
  INT* PlatformRepScore(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
  // CharacterName and StartTime.
  INT* PlatformRepCharacter(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
  // On net-initial: PlayerID; then VoiceTypeName, bBot, bNoTeam and
  // CustomReplicationInfo.
  INT* PlatformRepPlayerID(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
  INT* PlatformRepVoiceAndKind(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
};

class ENGINE_API AGameReplicationInfo : public AReplicationInfo {
  DECLARE_CLASS(AGameReplicationInfo, AReplicationInfo, CLASS_NativeReplication, Engine)
 public:
  FString ServerName;
  // The platform's match state and server description.
  BITFIELD bStopCountDown : 1;
  BITFIELD bMatchHasBegun : 1;
  AActor* Winner = nullptr;
  FVector FlagPos;
  INT MatchID = 0;
  AActor* FlagTarget = nullptr;
  BYTE FlagState[2] = {0, 0};
  AActor* Teams[2] = {nullptr, nullptr};
  FString GameName;
  INT BotDifficulty = 0;
  INT RemainingMinute = 0;

  // The game's round, reinforcement, artillery and map state; an array has
  // an element for each side.
  INT RoundStartTime = 0;
  INT PreStartTime = 0;
  INT RoundDuration = 0;
  INT LastReinforcementTime[2] = {0, 0};
  INT ReinforcementInterval[2] = {0, 0};
  BYTE bReinforcementsComing[2] = {0, 0};
  INT ElapsedQuarterMinute = 0;
  BYTE SpawnCount[2] = {0, 0};
  INT RoundLimit = 0;
  INT LastArtyStrikeTime[2] = {0, 0};
  BYTE bArtilleryAvailable[2] = {0, 0};
  INT ArtilleryStrikeLimit[2] = {0, 0};
  INT TotalStrikes[2] = {0, 0};
  BYTE AlliesRoleCount[10] = {};
  BYTE AxisRoleCount[10] = {};
  BYTE AlliesRoleBotCount[10] = {};
  BYTE AxisRoleBotCount[10] = {};
  BYTE NationIndex[2] = {0, 0};
  FString UnitName[2];
  UMaterial* UnitInsignia[2] = {nullptr, nullptr};
  UMaterial* MapImage = nullptr;
  FVector NorthEastBounds;
  FVector SouthWestBounds;
  INT OverheadOffset = 0;
  BITFIELD bPlayerMustReady : 1;
  BYTE MaxPlayers = 0;

  // Defined by the module that carries the game's changes; the Platform
  // steps are the platform's checks around the game's.
  INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                           UActorChannel* Channel) override;
  // bStopCountDown, bMatchHasBegun, Winner, FlagPos, MatchID, FlagTarget,
  // FlagState and Teams.
  INT* PlatformRepMatchState(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
  // On net-initial: GameName, ServerName and BotDifficulty.
  INT* PlatformRepServerDescription(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
  // Not on net-initial: RemainingMinute.
  INT* PlatformRepRemainingMinute(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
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
  DECLARE_FUNCTION(execInitializeSteamStatsAndAchievements);
};

struct GameInfo_eventIsPassworded_Parms {
  UBOOL ReturnValue;
};

class ENGINE_API ALevelInfo : public AInfo {
  DECLARE_CLASS(ALevelInfo, AInfo, 0, Engine)
 public:
  BYTE NetMode = NM_Standalone;
  // Game time since the level started.
  FLOAT TimeSeconds = 0.f;
  AGameInfo* Game = nullptr;
  // Every controller of the level, linked through nextController.
  AController* ControllerList = nullptr;

  // The controller of the player who sits at this machine, or null.
  APlayerController* GetLocalPlayerController() const;
};
