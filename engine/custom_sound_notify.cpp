/*
 * Plays an animation notify's sound in one of two ways. In the game, Notify passes the owner to
 * the script's Notify event and stops there; in the editor it looks up the audio subsystem through
 * the owner's level and plays the sound directly.
 */
#include "engine/custom_sound_notify.h"

#include "engine/game_names.h"

IMPLEMENT_CLASS(UCustomSoundNotify, nullptr)
IMPLEMENT_PROPERTY(UCustomSoundNotify, Sound, CPF_Edit)
IMPLEMENT_PROPERTY(UCustomSoundNotify, Volume, CPF_Edit)
IMPLEMENT_PROPERTY(UCustomSoundNotify, Radius, CPF_Edit)
IMPLEMENT_BOOL_PROPERTY(UCustomSoundNotify, bLimitToRadius, CPF_Edit)

UCustomSoundNotify::UCustomSoundNotify(const UCustomSoundNotify& Other) : UAnimNotify(), bLimitToRadius(0) {
  *this = Other;
}

// Copies just the four fields declared here, so the base part of the target keeps its state; the
// copy constructor relies on this.
UCustomSoundNotify& UCustomSoundNotify::operator=(const UCustomSoundNotify& Other) {
  Sound = Other.Sound;
  Volume = Other.Volume;
  Radius = Other.Radius;
  bLimitToRadius = Other.bLimitToRadius;
  return *this;
}

void UCustomSoundNotify::eventNotify(AActor* Owner) {
  CustomSoundNotify_eventNotify_Parms Parms{Owner};
  ProcessEvent(FindFunction(ENGINE_Notify), &Parms);
}

void UCustomSoundNotify::Notify(UMeshInstance*, AActor* Owner) {
  guard(UCustomSoundNotify::Notify);
  if (!GIsEditor) {
    eventNotify(Owner);
    return;
  }
  // Each link is tested before it is followed, so an owner outside a level gives a null Audio and
  // no sound.
  UAudioSubsystem* Audio = Owner && Owner->XLevel && Owner->XLevel->Engine ? Owner->XLevel->Engine->Audio : nullptr;
  if (!Sound || !Owner || !Audio) return;
  FLOAT PlayRadius = Radius != 0 ? static_cast<FLOAT>(Radius) : GAudioDefaultRadius;
  Audio->PlaySound(Owner, 0, Sound, Owner->GetRootLocation(), Volume, PlayRadius, 1.f,
                   bLimitToRadius ? 0 : SF_NoRadiusLimit, 0.f);
  debugf(TEXT("UCustomSoundNotify: playing %s"), Sound->GetName());
  unguard;
}
