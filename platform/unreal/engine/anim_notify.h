// Animation notifies: points of a mesh animation that fire when the
// animation passes them. The sound notify plays its sound at the owner.
#pragma once

#include "unreal/engine/actor.h"

class ENGINE_API UAnimNotify : public UObject {
  DECLARE_CLASS(UAnimNotify, UObject, 0, Engine)
 public:
  // Fires the notify for Owner, whose mesh instance passed it.
  virtual void Notify(UMeshInstance* Instance, AActor* Owner) {}

  INT Revision = 0;
};

class ENGINE_API UAnimNotify_Sound : public UAnimNotify {
  DECLARE_CLASS(UAnimNotify_Sound, UAnimNotify, 0, Engine)
 public:
  // Plays the sound at the owner's root (in the game and the editor alike).
  void Notify(UMeshInstance* Instance, AActor* Owner) override;

  USound* Sound = nullptr;
  FLOAT Volume = 1.f;
  INT Radius = 0;
};
