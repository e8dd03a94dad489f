// Sounds and the audio subsystem: a sound (or a group of sounds that picks
// one of its members each time it plays), the sources that play them for
// actors, the listener they are heard by, and the record of every sound
// played. The audio drivers lie outside the engine: the subsystem here keeps
// its sources and plays nothing audible.
//
// USoundGroup::RenderSoundPlay and UAudioSubsystem::Update are defined by
// the module that carries the game's changes; the Platform steps are the
// platform's parts of them.
#pragma once

#include "unreal/engine/actor.h"

// The engine's hearing radius for sounds that give none, and how far
// beyond an actor's sound radius its ambient sound still starts.
ENGINE_API extern FLOAT GAudioDefaultRadius;
ENGINE_API extern FLOAT GAudioMaxRadiusMultiplier;

// What an actor's sound slot is for.
enum ESoundSlot {
  SLOT_None,
  SLOT_Misc,
  SLOT_Pain,
  SLOT_Interact,
  SLOT_Ambient,
  SLOT_Talk,
  SLOT_Interface,
};

// Sound flags: a sound played with SF_NoRadiusLimit is not cut off by its
// distance from the listener (the listener's own sounds are played so).
enum ESoundFlags {
  SF_NoRadiusLimit = 16,
};

class ENGINE_API USound : public UObject {
  DECLARE_CLASS(USound, UObject, 0, Engine)
 public:
  // The sound that plays when this one is played: the sound itself.
  virtual USound* RenderSoundPlay(FLOAT* Volume, FLOAT* Pitch) { return this; }

  FLOAT Duration = 0.f;
  // How likely a group picks the sound.
  FLOAT Likelihood = 1.f;
  // The game's distant sound group: set on a group whose member 1 plays
  // beyond DistantRadius of the listener, member 0 within it. bUseDistant
  // asks the next member choice for the distant member.
  BYTE bDistantGroup = 0;
  BYTE bUseDistant = 0;
  FLOAT DistantRadius = 0.f;
};

class ENGINE_API USoundGroup : public USound {
  DECLARE_CLASS(USoundGroup, USound, 0, Engine)
 public:
  // The member that plays (its own RenderSoundPlay passes volume and pitch
  // on); the group itself when it has none.
  USound* RenderSoundPlay(FLOAT* Volume, FLOAT* Pitch) override;
  // The platform's choice: the first member whose running sum of
  // likelihoods passes a random share of the total; member 0 when none does.
  USound* PlatformChooseByLikelihood();

  TArray<USound*> Sounds;
  FLOAT TotalLikelihood = 0.f;
  // The member the last choice picked.
  USound* ChosenSound = nullptr;
};

// What the listener sees the level through, as the audio update gets it.
struct FSceneNode {
  UViewport* Viewport = nullptr;
  // The listener's own actor, and where the listener is.
  AActor* ViewActor = nullptr;
  FVector ViewOrigin;
};

// A sound playing for an actor's slot.
struct FAudioSource {
  AActor* Actor = nullptr;
  INT Slot = SLOT_None;
  // The sound that plays (a group's member, not the group).
  USound* Sound = nullptr;
  FVector Location;
  FLOAT Volume = 0.f;
  FLOAT Radius = 0.f;
  FLOAT Pitch = 0.f;
  INT Flags = 0;
};

// One PlaySound call and the sound it played.
struct FPlaySoundRecord {
  AActor* Actor = nullptr;
  INT Slot = SLOT_None;
  USound* Sound = nullptr;
  USound* Played = nullptr;
  FVector Location;
  FLOAT Volume = 0.f;
  FLOAT Radius = 0.f;
  FLOAT Pitch = 0.f;
  INT Flags = 0;
  FLOAT Duration = 0.f;
};

class ENGINE_API UAudioSubsystem : public UObject {
  DECLARE_CLASS(UAudioSubsystem, UObject, 0, Engine)
 public:
  // Plays Sound for the slot Slot of Actor (replacing what plays there).
  virtual UBOOL PlaySound(AActor* Actor, INT Slot, USound* Sound, FVector Location, FLOAT Volume, FLOAT Radius,
                          FLOAT Pitch, INT Flags, FLOAT Duration);
  // The per-frame update of the sources for the listener of SceneNode.
  virtual void Update(FSceneNode* SceneNode);

  // The platform's steps of the update. The listener's actor and place.
  void PlatformUpdateListener(FSceneNode* SceneNode);
  // Whether the actor's ambient sound should start: the actor is within
  // its sound radius times GAudioMaxRadiusMultiplier of the listener, or it
  // is the listener's own.
  UBOOL PlatformAmbientInRange(AActor* Actor) const;
  // The listener's actor is the actor or an owner up its owner chain.
  UBOOL PlatformIsListenersOwn(AActor* Actor) const;
  // The source playing the actor's ambient sound, or null.
  FAudioSource* PlatformFindAmbientSource(AActor* Actor);
  // Starts the actor's ambient sound (without a radius limit for the
  // listener's own).
  void PlatformStartAmbient(AActor* Actor);
  // Stops the source of an ambient sound when its actor is out of range
  // and it is positional, when it plays another sound than ShouldPlay, or,
  // in the editor, when the actor's sound radius changed. Returns whether
  // it stopped.
  UBOOL PlatformCheckAmbientSource(INT SourceIndex, USound* ShouldPlay);
  // The squared distance between the actor and the listener.
  FLOAT ListenerDistanceSquared(const AActor* Actor) const;

  TArray<FAudioSource> Sources;
  AActor* ListenerActor = nullptr;
  FVector ListenerLocation;
  TArray<FPlaySoundRecord> PlayedSounds;
};
