// What every part of the engine half of the platform shares: the export
// marker of Engine.dll, net modes and roles.
#pragma once

#include "unreal/core.h"

// Engine.dll exports the engine half of the platform beside the module's
// changes; everything else imports them.
#if defined(ENGINE_BUILD)
#define ENGINE_API __declspec(dllexport)
#else
#define ENGINE_API __declspec(dllimport)
#endif

// How the level plays: alone, as a server without a player, as a server
// with the host's own player, or as a client of a server.
enum ENetMode : BYTE {
  NM_Standalone,
  NM_DedicatedServer,
  NM_ListenServer,
  NM_Client,
};

enum ENetRole : BYTE {
  ROLE_None,
  ROLE_DumbProxy,
  ROLE_SimulatedProxy,
  ROLE_AutonomousProxy,
  ROLE_Authority,
};

class AActor;
class AController;
class AGameInfo;
class AGameReplicationInfo;
class ALevelInfo;
class APlayerController;
class APlayerReplicationInfo;
class ULevel;
class UNetConnection;
class UNetDriver;
class UPlayer;

// The game's own classes that the platform's classes refer to.
class ASteamStatsAndAchievementsBase;
