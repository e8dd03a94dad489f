// Actors: the objects that live in a level, with an owner, a role on this
// machine and on the others, a timer, and the relevance test that decides
// which connections receive them.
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
  BITFIELD bAlwaysRelevant : 1;
  // A replicated property changed: compare them at the next network update.
  BITFIELD bNetDirty : 1;
  BITFIELD bTimerLoop : 1;
  FLOAT TimerRate = 0.f;
  FLOAT TimerCounter = 0.f;
  FVector Location;

  // Whether the connection of RealViewer (seeing through Viewer from
  // SrcLocation) receives the actor. The platform has no visibility test:
  // every actor is relevant unless its class decides otherwise.
  virtual UBOOL IsNetRelevantFor(APlayerController* RealViewer, AActor* Viewer, FVector SrcLocation);
  // Runs once the level has spawned the actor.
  virtual void Spawned() {}
};

// An actor that only carries information.
class ENGINE_API AInfo : public AActor {
  DECLARE_CLASS(AInfo, AActor, 0, Engine)
};
