// The game's distant sound groups: an ambient group plays its near member
// within its distant radius of the listener and its distant member beyond.
#include "engine/engine.h"

USound* USoundGroup::RenderSoundPlay(FLOAT* Volume, FLOAT* Pitch) {
  guard(USoundGroup::RenderSoundPlay);
  if (!Sounds.Num()) {
    debugf(NAME_Warning, TEXT("SoundGroup %s has no members!"), GetName());
    return this;
  }
  USound* Chosen;
  if (bDistantGroup) {
    Chosen = Sounds(0);
    if (bUseDistant && Sounds.Num() >= 2) {
      Chosen = Sounds(1);
    } else if (bUseDistant) {
      debugf(NAME_Warning, TEXT("Distant SoundGroup %s has no distant sound!"), GetName());
    }
    // A one-shot request: the next update asks again.
    bUseDistant = 0;
  } else {
    Chosen = PlatformChooseByLikelihood();
  }
  ChosenSound = Chosen;
  return Chosen->RenderSoundPlay(Volume, Pitch);
  unguard;
}

namespace {

// Whether the listener is at or beyond the group's distant radius.
BYTE WantsDistant(const UAudioSubsystem* Audio, const AActor* Actor, const USound* Group) {
  return Audio->ListenerDistanceSquared(Actor) >= Square(Group->DistantRadius) ? 1 : 0;
}

}  // namespace

void UAudioSubsystem::Update(FSceneNode* SceneNode) {
  guard(UAudioSubsystem::Update);
  PlatformUpdateListener(SceneNode);
  ULevel* Level = ListenerActor ? ListenerActor->XLevel : nullptr;
  if (!Level) return;

  // Ambient sounds that come within range start.
  for (AActor* Actor : Level->Actors) {
    if (!Actor || !Actor->AmbientSound || !PlatformAmbientInRange(Actor) || PlatformFindAmbientSource(Actor)) continue;
    USound* Ambient = Actor->AmbientSound;
    if (Ambient->bDistantGroup && !PlatformIsListenersOwn(Actor)) Ambient->bUseDistant = WantsDistant(this, Actor, Ambient);
    PlatformStartAmbient(Actor);
    // A start that did not choose leaves no request on the shared sound.
    Ambient->bUseDistant = 0;
  }

  // Sources of ambient sounds stop when they play the wrong member; the next
  // update starts the right one.
  for (INT i = Sources.Num() - 1; i >= 0; i--) {
    if (Sources(i).Slot != SLOT_Ambient || !Sources(i).Actor) continue;
    AActor* Actor = Sources(i).Actor;
    USound* ShouldPlay = Actor->AmbientSound;
    if (ShouldPlay && ShouldPlay->bDistantGroup) {
      ShouldPlay->bUseDistant = PlatformIsListenersOwn(Actor) ? 0 : WantsDistant(this, Actor, ShouldPlay);
      FLOAT Volume = 1.f, Pitch = 1.f;
      ShouldPlay = ShouldPlay->RenderSoundPlay(&Volume, &Pitch);
    }
    PlatformCheckAmbientSource(i, ShouldPlay);
  }
  unguard;
}
