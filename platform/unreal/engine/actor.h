// Actors: the objects that live in a level, with an owner, a role on this
// machine and on the others, a timer, and the relevance test that decides
// which connections receive them; their place, movement, collision, mesh
// and ambient sound; the replication of their properties and the line
// checks that ask them.
#pragma once

#include "unreal/engine/engine_types.h"

class ENGINE_API AActor : public UObject {
  DECLARE_CLASS(AActor, UObject, 0, Engine)
 public:
  AActor* Owner = nullptr;
  // The level's information actor and the level the actor lives in.
  ALevelInfo* Level = nullptr;
  ULevel* XLevel = nullptr;
  BYTE Role = ROLE_Authority;
  BYTE RemoteRole = ROLE_DumbProxy;
  BYTE Physics = PHYS_None;
  BITFIELD bAlwaysRelevant : 1;
  // A replicated property changed: compare them at the next network update.
  BITFIELD bNetDirty : 1;
  BITFIELD bTimerLoop : 1;
  // Set by the actor channel for the replication pass that runs: the
  // channel's first pass, and whether its connection owns the actor.
  BITFIELD bNetInitial : 1;
  BITFIELD bNetOwner : 1;
  // Replication has been cut off: clients simulate the actor on their own.
  BITFIELD bTearOff : 1;
  // Rotation physics turns the actor toward DesiredRotation.
  BITFIELD bRotateToDesired : 1;
  FLOAT TimerRate = 0.f;
  FLOAT TimerCounter = 0.f;
  FVector Location;
  FRotator Rotation;
  FVector Velocity;
  FRotator DesiredRotation;
  // Turning speeds, in 65536ths of a turn per second.
  FRotator RotationRate;

  // The actor this one stands on or is attached to, and those attached to
  // this one; an attached actor may follow a bone of its base's mesh.
  AActor* Base = nullptr;
  TArray<AActor*> Attached;
  FName AttachmentBone;

  // Collision: an upright cylinder around Location.
  FLOAT CollisionRadius = 0.f;
  FLOAT CollisionHeight = 0.f;
  BITFIELD bCollideActors : 1;
  BITFIELD bBlockActors : 1;
  BITFIELD bProjTarget : 1;
  // The actor takes part in hit-point traces.
  BITFIELD bTraceHitPoints : 1;

  UMesh* Mesh = nullptr;
  UMeshInstance* MeshInstance = nullptr;

  // The sound the actor plays all the time, heard within SoundRadius.
  USound* AmbientSound = nullptr;
  FLOAT SoundRadius = 0.f;

  // Whether the connection of RealViewer (seeing through Viewer from
  // SrcLocation) receives the actor. The platform has no visibility test:
  // every actor is relevant unless its class decides otherwise.
  virtual UBOOL IsNetRelevantFor(APlayerController* RealViewer, AActor* Viewer, FVector SrcLocation);
  // Runs once the level has spawned the actor.
  virtual void Spawned() {}
  // Appends to Ptr the replication index of each property that must go out
  // on Channel, comparing with Recent, the copy last sent there; returns the
  // position after them. The plain actor sends none of its own.
  virtual INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                   UActorChannel* Channel);
  // Around applying replicated properties on a client.
  virtual void PreNetReceive() {}
  virtual void PostNetReceive() {}
  // Whether a line check of SourceActor with TraceFlags tests this actor.
  // Defined by the module that carries the game's changes around the
  // platform's rule below.
  virtual UBOOL ShouldTrace(AActor* SourceActor, DWORD TraceFlags);
  // The actor as a pawn, or null.
  virtual APawn* GetAPawn() { return nullptr; }
  // Where the actor's root is; its location for the platform's actors.
  virtual FVector GetRootLocation() { return Location; }

  // The platform's rule: other actors need TRACE_Others; with TRACE_Blocking
  // only blocking ones count, and with TRACE_OnlyProjActor only blocking ones
  // and projectile targets.
  UBOOL PlatformShouldTrace(AActor* SourceActor, DWORD TraceFlags);
  // Whether Test is the actor or an owner up its owner chain.
  UBOOL IsOwnedBy(const AActor* Test) const;

  // The game's natives, defined by the engine module.
  DECLARE_FUNCTION(execHitPointTrace);
};

// An actor that only carries information.
class ENGINE_API AInfo : public AActor {
  DECLARE_CLASS(AInfo, AActor, 0, Engine)
};
