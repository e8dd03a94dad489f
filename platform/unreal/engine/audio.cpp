/*
 * Keeps the sources that stand for playing sounds and a record of each sound played. The ambient
 * steps search, start and remove sources in that same list, judging range and ownership by the
 * listener that PlatformUpdateListener stored, so that step has to come first in an update. A
 * sound group picks its member by weighted chance.
 */
#include "unreal/engine/audio.h"

#include "unreal/engine/level.h"

IMPLEMENT_CLASS(USound, nullptr)
IMPLEMENT_CLASS(USoundGroup, nullptr)
IMPLEMENT_CLASS(UAudioSubsystem, nullptr)

FLOAT GAudioDefaultRadius = 2000.f;
FLOAT GAudioMaxRadiusMultiplier = 1.5f;

USound* USoundGroup::PlatformChooseByLikelihood() {
  TotalLikelihood = 0.f;
  for (USound* Member : Sounds) TotalLikelihood += Member ? Member->Likelihood : 0.f;
  // With likelihoods 1 and 3 and a random value of 0.5, Pick is 2; the sums run 1, then 4, so the
  // second member wins.
  FLOAT Pick = appFrand() * TotalLikelihood;
  FLOAT Sum = 0.f;
  for (USound* Member : Sounds) {
    Sum += Member ? Member->Likelihood : 0.f;
    // The strict comparison keeps a member of likelihood 0 from winning when Pick is 0.
    if (Sum > Pick) return Member;
  }
  // The group must have at least one member, because this fallback indexes member 0.
  return Sounds(0);
}

UBOOL UAudioSubsystem::PlaySound(AActor* Actor, INT Slot, USound* Sound, FVector Location, FLOAT Volume,
                                 FLOAT Radius, FLOAT Pitch, INT Flags, FLOAT Duration) {
  guard(UAudioSubsystem::PlaySound);
  if (!Sound) return 0;
  FPlaySoundRecord Record{Actor, Slot, Sound, nullptr, Location, Volume, Radius, Pitch, Flags, Duration};
  // The sound gets pointers to the record's volume and pitch, so whatever it changes reaches both
  // the record and the source.
  Record.Played = Sound->RenderSoundPlay(&Record.Volume, &Record.Pitch);
  PlayedSounds.AddItem(Record);
  FAudioSource* Source = nullptr;
  // A sound without an actor matches no source here and so gets a new one.
  for (FAudioSource& Existing : Sources)
    if (Actor && Existing.Actor == Actor && Existing.Slot == Slot) Source = &Existing;
  if (!Source) Source = &Sources(Sources.Add());
  *Source = FAudioSource{Actor, Slot, Record.Played, Location, Record.Volume, Radius, Record.Pitch, Flags};
  return 1;
  unguard;
}

void UAudioSubsystem::PlatformUpdateListener(FSceneNode* SceneNode) {
  ListenerActor = SceneNode ? SceneNode->ViewActor : nullptr;
  ListenerLocation = SceneNode ? SceneNode->ViewOrigin : FVector();
}

FLOAT UAudioSubsystem::ListenerDistanceSquared(const AActor* Actor) const {
  return (Actor->Location - ListenerLocation).SizeSquared();
}

UBOOL UAudioSubsystem::PlatformIsListenersOwn(AActor* Actor) const {
  return ListenerActor && Actor && Actor->IsOwnedBy(ListenerActor);
}

// A SoundRadius of 100 reaches 150 units with the multiplier at 1.5; both sides are squared, which
// spares a square root. Actor must not be null.
UBOOL UAudioSubsystem::PlatformAmbientInRange(AActor* Actor) const {
  return PlatformIsListenersOwn(Actor) ||
         ListenerDistanceSquared(Actor) <= Square(Actor->SoundRadius * GAudioMaxRadiusMultiplier);
}

// The pointer leads into Sources, so it holds only until that array grows or shrinks.
FAudioSource* UAudioSubsystem::PlatformFindAmbientSource(AActor* Actor) {
  for (FAudioSource& Source : Sources)
    if (Source.Actor == Actor && Source.Slot == SLOT_Ambient) return &Source;
  return nullptr;
}

void UAudioSubsystem::PlatformStartAmbient(AActor* Actor) {
  PlaySound(Actor, SLOT_Ambient, Actor->AmbientSound, Actor->Location, 1.f, Actor->SoundRadius, 1.f,
            PlatformIsListenersOwn(Actor) ? SF_NoRadiusLimit : 0, 0.f);
}

UBOOL UAudioSubsystem::PlatformCheckAmbientSource(INT SourceIndex, USound* ShouldPlay) {
  const FAudioSource& Source = Sources(SourceIndex);
  UBOOL bPositional = !(Source.Flags & SF_NoRadiusLimit);
  // A source keeps the radius it started with, so a radius edited in the editor takes effect only
  // by stopping and restarting it.
  UBOOL bStop = (bPositional && !PlatformAmbientInRange(Source.Actor)) || Source.Sound != ShouldPlay ||
                (GIsEditor && Source.Radius != Source.Actor->SoundRadius);
  // Later sources move down one index, so a loop over Sources must not step past SourceIndex after
  // a 1.
  if (bStop) Sources.Remove(SourceIndex);
  return bStop;
}
