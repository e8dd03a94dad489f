// The custom sound notify: an animation notify whose sound the game's
// script plays; in the editor, where no script runs, it plays the sound
// itself so that animators hear it.
#pragma once

#include "unreal/engine.h"

// Registered with the class flags and configuration of the platform's
// other notifies.
class ENGINE_API UCustomSoundNotify : public UAnimNotify {
  DECLARE_CLASS(UCustomSoundNotify, UAnimNotify, UAnimNotify_Sound::StaticClassFlags, Engine)
 public:
  UCustomSoundNotify() : bLimitToRadius(0) {}
  // A copy has the four fields of the notify; it is no object of the object
  // system.
  UCustomSoundNotify(const UCustomSoundNotify& Other);
  UCustomSoundNotify& operator=(const UCustomSoundNotify& Other);

  void Notify(UMeshInstance* Instance, AActor* Owner) override;
  // The script's Notify with the owner.
  void eventNotify(AActor* Owner);

  USound* Sound = nullptr;
  FLOAT Volume = 0.f;
  // The hearing radius; 0 for the engine's default.
  INT Radius = 0;
  // Set: the sound plays with the flags 0 (cut off at its radius); clear:
  // with SF_NoRadiusLimit.
  BITFIELD bLimitToRadius : 1;
};

struct CustomSoundNotify_eventNotify_Parms {
  AActor* Owner;
};
