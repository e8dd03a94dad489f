// Pawns: the bodies that players and bots steer, with the game's infantry
// state (prone and crawl, sprinting, weapon rest and bipod, bullet whiz) and
// hit points, and vehicles, pawns that others ride.
//
// GetOptimizedRepList, ShouldTrace, PostNetReceive, physicsRotation, the
// events and the hit-point tests are defined by the module that carries the
// game's changes; the Platform steps are the platform's parts of them.
#pragma once

#include "unreal/engine/actor.h"

// A hit point of the game's pawn script: the region within AxisRadius of an
// axis of the bone BoneName and within SphereRadius x SphereScale of a centre
// Offset from the bone (in the bone's rotated frame).
struct FPawnHitpoint {
  FLOAT AxisRadius = 0.f;
  FLOAT SphereRadius = 0.f;
  FLOAT SphereScale = 0.f;
  FName BoneName;
  FVector Offset;
  INT ScriptParamA = 0;
  INT ScriptParamB = 0;
};

class ENGINE_API APawn : public AActor {
  DECLARE_CLASS(APawn, AActor, CLASS_NativeReplication, Engine)
 public:
  // The platform's movement booleans, with the game's bSteadyFiring packed
  // after them.
  BITFIELD bJustLanded : 1;
  BITFIELD bIsWalking : 1;
  BITFIELD bWantsToCrouch : 1;
  BITFIELD bIsCrouched : 1;
  BITFIELD bCanWallDodge : 1;
  // Rotation physics rolls the pawn toward its desired roll.
  BITFIELD bRollToDesired : 1;
  // Rotation physics takes a walking pawn's pitch and roll from the ground
  // under it, and turns a pawn in other physics upright.
  BITFIELD bAlignToSurface : 1;
  BITFIELD bSteadyFiring : 1;

  AController* Controller = nullptr;
  APlayerReplicationInfo* PlayerReplicationInfo = nullptr;
  INT Health = 0;
  FLOAT HealthMax = 0.f;
  BYTE ViewPitch = 0;
  AInventory* SelectedItem = nullptr;
  FLOAT GroundSpeed = 0.f;
  FLOAT WaterSpeed = 0.f;
  FLOAT AirSpeed = 0.f;
  FLOAT AccelRate = 0.f;
  FLOAT JumpZ = 0.f;
  FLOAT AirControl = 0.f;
  INT PitchUpLimit = 0;
  INT PitchDownLimit = 0;
  UClass* HitDamageType = nullptr;
  FVector TakeHitLocation;
  // The animation the server plays on the pawn, replicated to clients.
  FName AnimAction;
  // The normal of the ground the pawn walks on.
  FVector Floor;

  // The game's infantry state.
  BITFIELD bIsCrawling : 1;
  BITFIELD bIronSights : 1;
  BITFIELD bMeleeHolding : 1;
  BITFIELD bExplosiveHolding : 1;
  BITFIELD bIsSprinting : 1;
  BITFIELD bIsLimping : 1;
  BITFIELD bCanStartSprint : 1;
  BITFIELD bCanRestWeapon : 1;
  BITFIELD bRestingWeapon : 1;
  BITFIELD bCanBipodDeploy : 1;
  BITFIELD bBipodDeployed : 1;
  FVector mWhizSoundLocation;
  // Changed by the server's script for every whiz; the byte after it holds
  // the count the client handled last.
  BYTE SpawnWhizCount = 0;
  BYTE SavedSpawnWhizCount = 0;
  BYTE LastWhizType = 0;
  BITFIELD bTouchingResupply : 1;
  TArray<FPawnHitpoint> PawnHitpoints;

  // The platform's values that PreNetReceive saves before a client applies
  // an update.
  static FVector PreNetVelocity;
  static FName PreNetAnimAction;

  INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                           UActorChannel* Channel) override;
  void PreNetReceive() override;
  void PostNetReceive() override;
  UBOOL ShouldTrace(AActor* SourceActor, DWORD TraceFlags) override;
  APawn* GetAPawn() override { return this; }
  // One tick of rotation physics.
  virtual void physicsRotation(FLOAT DeltaTime);

  // The pawn's rotation with its pitch and roll taken from the ground of
  // normal FloorNormal.
  FRotator FindSlopeRotation(const FVector& FloorNormal, const FRotator& NewRotation) const;
  UBOOL IsWalkingLike() const { return Physics == PHYS_Walking || Physics == PHYS_RootMotion; }
  UBOOL IsHumanControlled() const;

  // The platform's rule: pawns need TRACE_Pawns; with TRACE_Blocking only
  // blocking ones count.
  UBOOL PlatformShouldTrace(AActor* SourceActor, DWORD TraceFlags);

  // The platform's checks of the replication list, in the order they run.
  // A full pass compares everything; a non-owning connection gets one at
  // most every 0.09 seconds unless the pawn is torn off.
  UBOOL PlatformIsFullRepPass(UActorChannel* Channel);
  INT* PlatformRepBetweenFullPasses(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
  INT* PlatformRepViewPitch(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
  INT* PlatformRepStatus(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
  INT* PlatformRepController(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
  INT* PlatformRepOwnerMovement(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);
  INT* PlatformRepAnimation(BYTE* Recent, UPackageMap* Map, UActorChannel* Channel, INT* Ptr);

  // The platform's parts of PostNetReceive: before the game's steps (the
  // compressed position, a changed vehicle) and after them.
  void PlatformPostNetReceiveMovement();
  void PlatformPostNetReceiveFinish();

  // The platform's parts of rotation physics. Whether the pawn turns toward
  // its desired rotation (a human-controlled pawn asks its controller).
  UBOOL PlatformRotatesToDesired() const;
  // Turns the yaw toward the desired yaw and, unless the pawn rolls toward
  // a desired roll, sets the desired pitch to 0 in walking-like or falling
  // physics.
  void PlatformTurnYaw(FRotator& NewRotation, FLOAT DeltaTime);
  void PlatformTurnPitch(FRotator& NewRotation, FLOAT DeltaTime);
  // The controller follows the pawn's yaw and turns its pitch.
  void PlatformTurnController(const FRotator& NewRotation, FLOAT DeltaTime);
  void PlatformRollToDesired(FRotator& NewRotation, FLOAT DeltaTime);
  // Walking-like: the slope rotation of the floor; otherwise pitch and roll
  // turn toward 0 by at most the yaw rate.
  void PlatformSlopeRotation(FRotator& NewRotation, FLOAT DeltaTime);
  // The roll turns toward 0 at the roll rate; the pitch stays.
  void PlatformRollRotation(FRotator& NewRotation, FLOAT DeltaTime);
  void PlatformApplyRotation(const FRotator& NewRotation);

  // The game's script events.
  void eventHandleWhizSound();
  UBOOL eventIsProneTransitioning();
  UBOOL eventIsTransitioningToProne();
  void eventPawnWhizzed(FVector Location, INT WhizType);

  // Tests the shot that struck the pawn's collision attachment at
  // Hit.Location and runs on by P against the hit points: hit point 0
  // must be passed, the others struck are appended to HitPoints and the
  // first rewrites Hit for the pawn.
  virtual UBOOL HitPointCheck(FCheckResult& Hit, FVector P, TArray<INT>& HitPoints);
  // Tests the segment from S to S + V against hit point Index; Location is
  // where it enters.
  virtual UBOOL SingleHitPointTest(FVector& Location, FVector V, FVector S, INT Index);
};

struct Pawn_eventPawnWhizzed_Parms {
  FVector Location;
  INT WhizType;
};
struct Pawn_eventBool_Parms {
  UBOOL ReturnValue;
};

// A pawn that others drive or ride.
class ENGINE_API AVehicle : public APawn {
  DECLARE_CLASS(AVehicle, APawn, CLASS_NativeReplication, Engine)
 public:
  // The pawn's reception first.
  void PostNetReceive() override;
};
