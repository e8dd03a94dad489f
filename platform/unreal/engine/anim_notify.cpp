/*
 * Plays a notify's sound through the audio subsystem, reached from the owner's level and its
 * engine.
 */
#include "unreal/engine/anim_notify.h"

#include "unreal/engine/audio.h"
#include "unreal/engine/engine_object.h"
#include "unreal/engine/level.h"

IMPLEMENT_CLASS(UAnimNotify, nullptr)
IMPLEMENT_CLASS(UAnimNotify_Sound, nullptr)

void UAnimNotify_Sound::Notify(UMeshInstance*, AActor* Owner) {
  guard(UAnimNotify_Sound::Notify);
  // A null anywhere along this chain means silence, not an error.
  UAudioSubsystem* Audio = Owner && Owner->XLevel && Owner->XLevel->Engine ? Owner->XLevel->Engine->Audio : nullptr;
  if (!Sound || !Audio) return;
  // A Radius of 0 selects GAudioDefaultRadius.
  Audio->PlaySound(Owner, SLOT_None, Sound, Owner->GetRootLocation(), Volume,
                   Radius ? static_cast<FLOAT>(Radius) : GAudioDefaultRadius, 1.f, 0, 0.f);
  unguard;
}
