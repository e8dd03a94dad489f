/*
 * Checks a notify that plays a sound at its owner, natively in the editor and through a script
 * event in the game. The fixture builds a fresh audio subsystem, sound, notify and owner, and the
 * tests call Notify->Notify, then read the result back from Audio->PlayedSounds and the log. The
 * play count and the log count are compared together, so a call that does only half the work is
 * noticed. The remaining tests copy the notify, compare its class with the platform's sound
 * notify, and pin the memory layout that property offsets and bit masks describe.
 */
#include <gtest/gtest.h>

#include "infantry_test_support.h"

namespace {

class CustomSoundNotifyTest : public InfantryTest {
 protected:
  CustomSoundNotifyTest() {
    Audio = ConstructObject<UAudioSubsystem>(UAudioSubsystem::StaticClass());
    // The notify is given no subsystem of its own; it reaches this one through Engine->Audio. The
    // missing-audio case clears that pointer, while the Audio member still lets the test count
    // records.
    Engine->Audio = Audio;
    Sound = ConstructObject<USound>(USound::StaticClass(), nullptr, FName(TEXT("Snd")));
    Notify = ConstructObject<UCustomSoundNotify>(UCustomSoundNotify::StaticClass());
    Notify->Sound = Sound;
    // 0.75 is exact in binary floating point, so the tests can compare it with EXPECT_EQ.
    Notify->Volume = 0.75f;
    Owner = Spawn<AActor>();
    // Three different coordinates, so a swapped or dropped one shows in the recorded location.
    Owner->Location = FVector(1, 2, 3);
  }

  // The text contains the name given to Sound in the constructor, so the two must change together.
  int PlayingLines() const { return CountLog(L"UCustomSoundNotify: playing Snd"); }

  UAudioSubsystem* Audio = nullptr;
  USound* Sound = nullptr;
  UCustomSoundNotify* Notify = nullptr;
  AActor* Owner = nullptr;
};

TEST_F(CustomSoundNotifyTest, InTheEditorItPlaysItsSoundAtTheOwner) {
  GIsEditor = 1;
  // A radius of 0 is played at GAudioDefaultRadius, while 500 is used as it stands. Dropping the
  // limit leaves the radius at 500 and shows only in the flags, as SF_NoRadiusLimit.
  struct Case {
    INT Radius;
    bool bLimit;
    FLOAT PlayedRadius;
    INT Flags;
  } Cases[] = {{0, true, GAudioDefaultRadius, 0}, {500, true, 500.f, 0}, {500, false, 500.f, SF_NoRadiusLimit}};
  // Records and log lines pile up over the cases, so the expected count runs 1, 2, 3 instead of
  // starting again.
  int Played = 0;
  for (const Case& C : Cases) {
    Notify->Radius = C.Radius;
    Notify->bLimitToRadius = C.bLimit;
    Notify->Notify(nullptr, Owner);
    // Fatal on a mismatch, because Last() below needs a record and must be the one this call
    // added.
    ASSERT_EQ(Audio->PlayedSounds.Num(), ++Played);
    const FPlaySoundRecord& Record = Audio->PlayedSounds.Last();
    EXPECT_EQ(Record.Actor, Owner);
    EXPECT_EQ(Record.Slot, 0);
    EXPECT_EQ(Record.Sound, Sound);
    EXPECT_TRUE(Record.Location == FVector(1, 2, 3));
    EXPECT_EQ(Record.Volume, 0.75f);
    EXPECT_EQ(Record.Radius, C.PlayedRadius) << C.Radius;
    EXPECT_EQ(Record.Pitch, 1.f);
    EXPECT_EQ(Record.Flags, C.Flags) << C.bLimit;
    EXPECT_EQ(PlayingLines(), Played);
  }
}

TEST_F(CustomSoundNotifyTest, InTheEditorWithoutSoundOwnerOrAudioNothingHappens) {
  GIsEditor = 1;
  // One thing is missing at a time: the sound is put back before the owner is left out, and the
  // owner is back before the audio goes. Each call can therefore be stopped only by its own
  // missing piece.
  Notify->Sound = nullptr;
  Notify->Notify(nullptr, Owner);
  Notify->Sound = Sound;
  Notify->Notify(nullptr, nullptr);
  Engine->Audio = nullptr;
  Notify->Notify(nullptr, Owner);
  EXPECT_EQ(Audio->PlayedSounds.Num(), 0);
  EXPECT_EQ(PlayingLines(), 0);
}

TEST_F(CustomSoundNotifyTest, InTheGameTheScriptDecides) {
  std::vector<AActor*> Owners;
  // Stands in for the script's Notify event and keeps the owner it finds in the event's parameter
  // block.
  OnEvent(UCustomSoundNotify::StaticClass(), TEXT("Notify"), [&](UObject*, void* Parms) {
    Owners.push_back(static_cast<CustomSoundNotify_eventNotify_Parms*>(Parms)->Owner);
  });
  Notify->Notify(nullptr, Owner);
  // Comparing the whole vector checks both that the event ran exactly once and that it received
  // the right actor.
  EXPECT_EQ(Owners, std::vector<AActor*>{Owner});
  // Sound, owner and audio are all set here, so the native path would have left a record had it
  // run.
  EXPECT_EQ(Audio->PlayedSounds.Num(), 0);
  EXPECT_EQ(PlayingLines(), 0);
}

TEST_F(CustomSoundNotifyTest, ACopyKeepsTheFourFields) {
  Notify->Radius = 300;
  Notify->bLimitToRadius = 1;
  UCustomSoundNotify Copy(*Notify);
  EXPECT_EQ(Copy.Sound, Sound);
  EXPECT_EQ(Copy.Volume, 0.75f);
  EXPECT_EQ(Copy.Radius, 300);
  EXPECT_TRUE(Copy.bLimitToRadius);
  // The target is a constructed object with its own name, so the last check can tell whether
  // assignment left its identity alone.
  UCustomSoundNotify* Other = ConstructObject<UCustomSoundNotify>(UCustomSoundNotify::StaticClass());
  *Other = *Notify;
  EXPECT_EQ(Other->Sound, Sound);
  EXPECT_EQ(Other->Radius, 300);
  EXPECT_TRUE(Other->bLimitToRadius);
  EXPECT_NE(Other->GetFName(), Notify->GetFName()) << "assignment copies only the notify's fields";
}

TEST_F(CustomSoundNotifyTest, TheNotifyClassIsRegisteredLikeThePlatformsNotifies) {
  UClass* Class = UCustomSoundNotify::StaticClass();
  EXPECT_STREQ(Class->GetName(), L"CustomSoundNotify");
  EXPECT_STREQ(Class->GetOuter()->GetName(), L"Engine");
  EXPECT_EQ(Class->GetSuperClass(), UAnimNotify::StaticClass());
  EXPECT_EQ(Class->ClassFlags, UAnimNotify_Sound::StaticClass()->ClassFlags);
  EXPECT_EQ(Class->ClassConfigName, UAnimNotify_Sound::StaticClass()->ClassConfigName);
  // Four fields of four bytes each, the sound pointer included, so this size holds for a 32-bit
  // build.
  EXPECT_EQ(Class->PropertiesSize, sizeof(UAnimNotify) + 16);
}

TEST_F(CustomSoundNotifyTest, TheGamesLayoutsAreConsistent) {
  // The notify's four fields follow its base in order.
  const INT Base = UAnimNotify::StaticClass()->PropertiesSize;
  // Offsets count from the end of the base class, so the table stays valid if UAnimNotify changes
  // size.
  struct Field {
    const TCHAR* Name;
    INT Offset;
  } Fields[] = {{TEXT("Sound"), 0}, {TEXT("Volume"), 4}, {TEXT("Radius"), 8}, {TEXT("bLimitToRadius"), 12}};
  for (const Field& F : Fields)
    EXPECT_EQ(FindNativeProperty(UCustomSoundNotify::StaticClass(), F.Name)->Offset, Base + F.Offset) << Narrow(F.Name);
  // Mask 1 means the boolean is the lowest bit of its word.
  EXPECT_EQ(FindNativeProperty(UCustomSoundNotify::StaticClass(), TEXT("bLimitToRadius"))->BitMask, 1u);

  // The pawn's eleven infantry booleans share one word, bits 0 to 10.
  const TCHAR* Booleans[] = {TEXT("bIsCrawling"),     TEXT("bIronSights"),    TEXT("bMeleeHolding"),
                             TEXT("bExplosiveHolding"), TEXT("bIsSprinting"), TEXT("bIsLimping"),
                             TEXT("bCanStartSprint"), TEXT("bCanRestWeapon"), TEXT("bRestingWeapon"),
                             TEXT("bCanBipodDeploy"), TEXT("bBipodDeployed")};
  // The first boolean's offset is the reference for the others; the order of the names gives the
  // expected bit. For example bBipodDeployed, at index 10, must have mask 1024.
  INT Word = FindNativeProperty(APawn::StaticClass(), Booleans[0])->Offset;
  for (int i = 0; i < 11; i++) {
    UProperty* Property = FindNativeProperty(APawn::StaticClass(), Booleans[i]);
    EXPECT_EQ(Property->Offset, Word) << Narrow(Booleans[i]);
    EXPECT_EQ(Property->BitMask, 1u << i) << Narrow(Booleans[i]);
  }
  // The whiz count is followed by the count handled last; the spectating
  // booleans of the controller share a word in their order too.
  EXPECT_EQ(appMemberOffset(&APawn::SavedSpawnWhizCount), appMemberOffset(&APawn::SpawnWhizCount) + 1);
  const TCHAR* Spectating[] = {TEXT("bLockedBehindView"), TEXT("bFirstPersonSpectateOnly"),
                               TEXT("bAllowRoamWhileSpectating"), TEXT("bViewBlackWhenDead"),
                               TEXT("bViewBlackOnDeadNotViewingPlayers"), TEXT("bAllowRoamWhileDeadSpectating")};
  for (int i = 0; i < 6; i++)
    EXPECT_EQ(FindNativeProperty(APlayerController::StaticClass(), Spectating[i])->BitMask, 1u << i);

  // A hit point is nine 32-bit members.
  EXPECT_EQ(sizeof(FPawnHitpoint), 36u);
  // Three 32-bit members come before BoneName, which takes one word itself. ScriptParamB at 32 is
  // the last word, since 32 + 4 gives the 36 checked above.
  EXPECT_EQ(offsetof(FPawnHitpoint, BoneName), 12u);
  EXPECT_EQ(offsetof(FPawnHitpoint, Offset), 16u);
  EXPECT_EQ(offsetof(FPawnHitpoint, ScriptParamB), 32u);
  EXPECT_EQ(FPawnHitpoint().BoneName, NAME_None);
}

}  // namespace
