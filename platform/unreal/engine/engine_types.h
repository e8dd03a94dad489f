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

// How an actor moves; walking and root motion are the walking-like modes.
enum EPhysics : BYTE {
  PHYS_None,
  PHYS_Walking,
  PHYS_Falling,
  PHYS_Swimming,
  PHYS_Flying,
  PHYS_Rotating,
  PHYS_Projectile,
  PHYS_Interpolating,
  PHYS_MovingBrush,
  PHYS_Spider,
  PHYS_Trailer,
  PHYS_Ladder,
  PHYS_RootMotion,
};

// What a line check tests against.
enum ETraceFlags : DWORD {
  TRACE_Pawns = 0x00001,
  TRACE_Movers = 0x00002,
  TRACE_Level = 0x00004,  // the level's walls
  TRACE_Volumes = 0x00008,
  TRACE_Others = 0x00010,
  TRACE_OnlyProjActor = 0x00020,
  TRACE_Blocking = 0x00040,  // only actors that block others
  TRACE_LevelGeometry = 0x00080,
  TRACE_Material = 0x01000,
  TRACE_AllColliding = TRACE_Pawns | TRACE_Movers | TRACE_Level | TRACE_Volumes | TRACE_Others | TRACE_LevelGeometry,
  TRACE_AllBlocking = TRACE_AllColliding | TRACE_Blocking,
  TRACE_ProjTargets = TRACE_AllColliding | TRACE_OnlyProjActor | TRACE_Material,
};

class AActor;
class AController;
class AInventory;
class APawn;
class AVehicle;
class UActorChannel;
class UAudioSubsystem;
class UClient;
class UMaterial;
class UMesh;
class UMeshInstance;
class UPackageMap;
class URenderDevice;
class USound;
class UTexture;
class UViewport;
class UFont;
struct FCheckResult;
struct FPropertyRetirement;
struct FSceneNode;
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
