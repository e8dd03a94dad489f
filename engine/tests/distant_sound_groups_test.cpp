/*
 * Checks which member a sound group plays: by the listener's distance for a distant group, by
 * weighted chance for an ordinary one. Most tests move the listener with UpdateAt, which runs one
 * audio update, and then ask Playing what the ambient source holds. Changing members takes two
 * updates, one to stop the source and one to start the other member, so the number and order of
 * UpdateAt calls matter. The empty and ordinary groups are asked directly through RenderSoundPlay,
 * without an update.
 */
#include <gtest/gtest.h>

#include "infantry_test_support.h"

namespace {

// A distant group "Grp" (near, far) with a radius of 1000 as the ambient
// sound of an actor at the origin; the listener's own actor stands apart.
class DistantSoundTest : public InfantryTest {
 protected:
  DistantSoundTest() {
    Audio = ConstructObject<UAudioSubsystem>(UAudioSubsystem::StaticClass());
    Engine->Audio = Audio;
    Near = NewSound(TEXT("Near"));
    Far = NewSound(TEXT("Far"));
    Group = ConstructObject<USoundGroup>(USoundGroup::StaticClass(), nullptr, FName(TEXT("Grp")));
    // Order decides the role: index 0 is the near member and index 1 the far one.
    Group->Sounds.AddItem(Near);
    Group->Sounds.AddItem(Far);
    Group->bDistantGroup = 1;
    Group->DistantRadius = 1000.f;
    Emitter = Spawn<AActor>();
    Emitter->AmbientSound = Group;
    // Far larger than DistantRadius, which leaves a band from 1000 outwards where the far member
    // is still in range.
    Emitter->SoundRadius = 5000.f;
    Listener = Spawn<AActor>();
    // The view actor sits far from where UpdateAt puts the view origin. Near still plays at 999,
    // which shows that the distance is taken from the origin and not from this actor.
    Listener->Location = FVector(0, 0, -100000);
  }

  USound* NewSound(const TCHAR* Name) {
    return ConstructObject<USound>(USound::StaticClass(), nullptr, FName(Name));
  }

  // One update with the listener at X on the line through the emitter.
  void UpdateAt(FLOAT X) {
    FSceneNode Scene;
    Scene.ViewActor = Listener;
    Scene.ViewOrigin = FVector(X, 0, 0);
    Audio->Update(&Scene);
  }

  // What the emitter's ambient source plays, or null.
  USound* Playing(AActor* Actor = nullptr) {
    // A null Actor means the emitter. A null result means there is no ambient source at all, which
    // is how the tests see a stopped sound.
    FAudioSource* Source = Audio->PlatformFindAmbientSource(Actor ? Actor : Emitter);
    return Source ? Source->Sound : nullptr;
  }

  int CountWarnings(const std::wstring& Text) const {
    int Count = 0;
    for (const auto& Line : Core->Log.Lines)
      if (Line.Text == Text && Line.Category == L"Warning") Count++;
    return Count;
  }

  UAudioSubsystem* Audio = nullptr;
  USound* Near = nullptr;
  USound* Far = nullptr;
  USoundGroup* Group = nullptr;
  AActor* Emitter = nullptr;
  AActor* Listener = nullptr;
};

TEST_F(DistantSoundTest, TheFarMemberTakesOverAtTheDistantRadius) {
  // 999 and 1000 sit on either side of the limit: the radius itself already counts as distant.
  UpdateAt(999.f);
  EXPECT_EQ(Playing(), Near);
  UpdateAt(999.f);
  EXPECT_EQ(Playing(), Near) << "the right member keeps playing";
  // At the radius the source stops, and the next update starts the far one.
  UpdateAt(1000.f);
  EXPECT_EQ(Playing(), nullptr);
  UpdateAt(1000.f);
  EXPECT_EQ(Playing(), Far);
  UpdateAt(4000.f);
  EXPECT_EQ(Playing(), Far);
  // Coming back inside the radius takes the same two steps, a stop and then a start.
  UpdateAt(999.f);
  EXPECT_EQ(Playing(), nullptr);
  UpdateAt(999.f);
  EXPECT_EQ(Playing(), Near);
  // Beyond the sound's range nothing plays.
  UpdateAt(8000.f);
  EXPECT_EQ(Playing(), nullptr);
  // No request stays on the shared sound.
  EXPECT_EQ(Group->bUseDistant, 0);
  // The starts were the ambient slot's, positional, at the sound's radius.
  ASSERT_FALSE(Audio->PlayedSounds.Num() == 0);
  // Record 0 comes from the first update at 999. Sound is the group that was asked for, Played the
  // member it resolved to.
  const FPlaySoundRecord& First = Audio->PlayedSounds(0);
  EXPECT_EQ(First.Sound, Group);
  EXPECT_EQ(First.Played, Near);
  EXPECT_EQ(First.Slot, SLOT_Ambient);
  EXPECT_EQ(First.Flags, 0);
  EXPECT_EQ(First.Radius, 5000.f);
}

TEST_F(DistantSoundTest, TheListenersOwnActorAndItsWeaponHearTheNearMember) {
  // Spawned with Listener as its owner, which is what ties the weapon to the listener.
  AActor* Weapon = Spawn<AActor>(Listener);
  Weapon->AmbientSound = Group;
  // With a radius of 10 and the view at 50000, distance alone would rule out the near member and
  // even silence the sound.
  Weapon->SoundRadius = 10.f;
  Listener->AmbientSound = Group;
  Listener->SoundRadius = 10.f;
  Emitter->AmbientSound = nullptr;
  // Repeated because a wrong choice of member would stop the source only on a later update.
  for (int i = 0; i < 3; i++) {
    UpdateAt(50000.f);
    EXPECT_EQ(Playing(Listener), Near);
    EXPECT_EQ(Playing(Weapon), Near);
  }
  EXPECT_EQ(Audio->PlatformFindAmbientSource(Weapon)->Flags, SF_NoRadiusLimit);
}

TEST_F(DistantSoundTest, AGroupWithoutADistantMemberWarnsEachTimeAndPlaysItsOne) {
  // Removes Far, leaving a group still marked distant with Near as its one member.
  Group->Sounds.Remove(1);
  const std::wstring Warning = L"Distant SoundGroup Grp has no distant sound!";
  UpdateAt(2000.f);
  EXPECT_EQ(Playing(), Near);
  // The exact number per update is left open; later checks only compare against this count.
  int AfterFirst = CountWarnings(Warning);
  EXPECT_GE(AfterFirst, 1);
  UpdateAt(2000.f);
  EXPECT_EQ(Playing(), Near);
  EXPECT_GT(CountWarnings(Warning), AfterFirst) << "each time the distant member is wanted";
  int Before = CountWarnings(Warning);
  UpdateAt(500.f);
  EXPECT_EQ(CountWarnings(Warning), Before) << "within the radius it is not wanted";
}

TEST_F(DistantSoundTest, AnEmptyGroupWarnsAndStandsForItself) {
  USoundGroup* Empty = ConstructObject<USoundGroup>(USoundGroup::StaticClass(), nullptr, FName(TEXT("Grp2")));
  FLOAT Volume = 0.5f, Pitch = 1.f;
  EXPECT_EQ(Empty->RenderSoundPlay(&Volume, &Pitch), Empty);
  EXPECT_EQ(CountWarnings(L"SoundGroup Grp2 has no members!"), 1);
  EXPECT_EQ(NAME_Warning, 767);
}

TEST_F(DistantSoundTest, AnOrdinaryGroupChoosesByLikelihood) {
  USoundGroup* Choice = ConstructObject<USoundGroup>(USoundGroup::StaticClass());
  USound* Never = NewSound(TEXT("Never"));
  // A weight of 0 must keep a member from being chosen at all.
  Never->Likelihood = 0.f;
  USound* Often = NewSound(TEXT("Often"));
  USound* Seldom = NewSound(TEXT("Seldom"));
  Seldom->Likelihood = 0.25f;
  Choice->Sounds.AddItem(Never);
  Choice->Sounds.AddItem(Often);
  Choice->Sounds.AddItem(Seldom);
  // bUseDistant means nothing without bDistantGroup.
  Choice->bUseDistant = 1;
  // The weights are 0, 1 and 0.25, 1.25 in total, so Often should get about 1600 of the 2000 draws
  // and Seldom about 400. Asking only for more than twice as many leaves ample room for chance.
  int Counts[3] = {0, 0, 0};
  for (int i = 0; i < 2000; i++) {
    // Passed by address, so they are set anew for each draw and no change carries over.
    FLOAT Volume = 1.f, Pitch = 1.f;
    USound* Chosen = Choice->RenderSoundPlay(&Volume, &Pitch);
    EXPECT_EQ(Chosen, Choice->ChosenSound);
    Counts[Chosen == Never ? 0 : Chosen == Often ? 1 : 2]++;
  }
  EXPECT_EQ(Counts[0], 0);
  EXPECT_GT(Counts[1], Counts[2] * 2);
  EXPECT_GT(Counts[2], 0);
  EXPECT_FLOAT_EQ(Choice->TotalLikelihood, 1.25f);
}

TEST_F(DistantSoundTest, TheGamesSoundFieldsComeLast) {
  // A distance of 1 means the two flags are separate bytes, not bits of one word.
  EXPECT_EQ(appMemberOffset(&USound::bUseDistant), appMemberOffset(&USound::bDistantGroup) + 1);
  // DistantRadius must end the class with nothing after it, not even padding.
  EXPECT_EQ(sizeof(USound), appMemberOffset(&USound::DistantRadius) + sizeof(FLOAT));
  EXPECT_EQ(USound::StaticClass()->PropertiesSize, sizeof(USound));
}

}  // namespace
