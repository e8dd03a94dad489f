/*
 * Checks how pawns react to received network state, to a moving base and to rotation physics, and
 * that script events reach functions of the right name. Most tests build a fresh pawn per table
 * row, set its flags, make one engine call and compare the result. The fixture's handler for
 * IsTransitioningToProne ties them together: a test sets Answer and zeroes Asked beforehand, then
 * reads Asked to see whether the engine consulted the script at all.
 */
#include <gtest/gtest.h>

#include "infantry_test_support.h"

namespace {

// IsTransitioningToProne of every pawn answers Answer and counts its calls.
class MovementTest : public InfantryTest {
 protected:
  // The handler refers to the fixture's members, so a test can change Answer between rows without
  // registering again.
  MovementTest() {
    OnEvent(APawn::StaticClass(), TEXT("IsTransitioningToProne"), [this](UObject*, void* Parms) {
      Asked++;
      static_cast<Pawn_eventBool_Parms*>(Parms)->ReturnValue = Answer;
    });
  }
  // Runs on over a whole test unless reset, hence the zeroing just before the engine call in each
  // table loop.
  int Asked = 0;
  UBOOL Answer = 0;
};

TEST_F(MovementTest, AChangedWhizCountCallsHandleWhizSoundOnce) {
  int Calls = 0;
  OnEvent(APawn::StaticClass(), TEXT("HandleWhizSound"), [&](UObject*, void*) { Calls++; });
  UClass* Classes[] = {APawn::StaticClass(), AVehicle::StaticClass()};
  for (UClass* Class : Classes) {
    Calls = 0;
    APawn* Pawn = static_cast<APawn*>(Level->SpawnActor(Class));
    // Both counts start equal, so the later change to 5 is the single difference that
    // PostNetReceive can find.
    Pawn->SpawnWhizCount = Pawn->SavedSpawnWhizCount = 3;
    Pawn->PreNetReceive();
    // Written between the two calls, as a received value would be.
    Pawn->SpawnWhizCount = 5;
    Pawn->PostNetReceive();
    EXPECT_EQ(Calls, 1) << Narrow(Class->GetName());
    EXPECT_EQ(Pawn->SavedSpawnWhizCount, 5);
    // SavedSpawnWhizCount is now 5 as well, so a second receive finds nothing new and Calls stays
    // at 1.
    Pawn->PreNetReceive();
    Pawn->PostNetReceive();
    EXPECT_EQ(Calls, 1) << "an unchanged count calls nothing";
  }
}

TEST_F(MovementTest, APawnDivingToProneKeepsItsOwnVelocity) {
  struct Case {
    BYTE Physics;
    const TCHAR* AnimAction;
    bool bKeepsOwn;
  } Cases[] = {
      {PHYS_Falling, TEXT("DiveToProne"), true},
      {PHYS_Falling, TEXT("Jump"), false},
      {PHYS_Falling, nullptr, false},
      {PHYS_Walking, TEXT("DiveToProne"), false},
  };
  for (const Case& C : Cases) {
    APawn* Pawn = Spawn<APawn>();
    Pawn->Velocity = FVector(100, 0, -50);
    // Remembers the velocity (100, 0, -50) before the received one replaces it.
    Pawn->PreNetReceive();
    Pawn->Velocity = FVector(0, 300, 0);
    // Physics and animation are set after PreNetReceive, so the choice to restore the old velocity
    // rests on the received values. It takes both: falling alone or DiveToProne alone keeps the
    // received velocity.
    Pawn->Physics = C.Physics;
    Pawn->AnimAction = C.AnimAction ? FName(C.AnimAction) : FName();
    Pawn->PostNetReceive();
    EXPECT_TRUE(Pawn->Velocity == (C.bKeepsOwn ? FVector(100, 0, -50) : FVector(0, 300, 0)))
        << int(C.Physics) << " " << (C.AnimAction ? Narrow(C.AnimAction) : "None");
  }
}

TEST_F(MovementTest, ACrawlingPawnThatAlignsToTheSurfaceRollsWithItsBase) {
  // Asked follows bAlign alone: an aligned pawn that is not crawling still causes one question,
  // while an unaligned one causes none. Rolling needs alignment, crawling and a false answer
  // together.
  struct Case {
    bool bAlign;
    UBOOL bTransitioning;
    bool bCrawling;
    bool bRolls;
    int Asked;
  } Cases[] = {
      {true, 0, true, true, 1},   {true, 1, true, false, 1},  {true, 0, false, false, 1},
      {false, 0, true, false, 0}, {false, 1, false, false, 0},
  };
  for (const Case& C : Cases) {
    AActor* Base = Spawn<AActor>();
    APawn* Pawn = Spawn<APawn>();
    APlayerController* Controller = Spawn<APlayerController>();
    Pawn->Controller = Controller;
    Pawn->Base = Base;
    Pawn->Location = FVector(10, 0, 0);
    Pawn->Rotation = FRotator(0, 100, 50);
    // The controller's roll differs from the pawn's 50, so a roll copied from one to the other
    // would not pass for one that was added.
    Controller->Rotation = FRotator(0, 100, 70);
    Pawn->bAlignToSurface = C.bAlign;
    Pawn->bIsCrawling = C.bCrawling;
    Base->Attached.AddItem(Pawn);
    Answer = C.bTransitioning;
    Asked = 0;
    FCheckResult Hit;
    // The base starts unrotated, so its new rotation is also the change: yaw goes from 100 to
    // 1100, and roll from 50 to 2050 for the pawn and from 70 to 2070 for the controller.
    ASSERT_TRUE(Level->MoveActor(Base, FVector(0, 5, 0), FRotator(0, 1000, 2000), Hit));
    SCOPED_TRACE(testing::Message() << "align " << C.bAlign << " transitioning " << C.bTransitioning << " crawling "
                                    << C.bCrawling);
    EXPECT_EQ(Asked, C.Asked);
    // The yaw and the place follow the base in every case.
    EXPECT_EQ(Pawn->Rotation.Yaw, 1100);
    EXPECT_EQ(Controller->Rotation.Yaw, 1100);
    // The pawn moves by the base's step of 5 and is not swung around it, though the base turned.
    EXPECT_TRUE(Pawn->Location == FVector(10, 5, 0));
    EXPECT_EQ(Pawn->Rotation.Roll, C.bRolls ? 2050 : 50);
    EXPECT_EQ(Controller->Rotation.Roll, C.bRolls ? 2070 : 70);
  }
}

TEST_F(MovementTest, AttachedActorsTurnWithTheirBaseUnlessOnABone) {
  AActor* Base = Spawn<AActor>();
  AActor* Plain = Spawn<AActor>();
  AActor* OnBone = Spawn<AActor>();
  OnBone->AttachmentBone = FName(TEXT("head"));
  Base->Attached.AddItem(Plain);
  Base->Attached.AddItem(OnBone);
  FCheckResult Hit;
  // The base turns without moving. The actor with an AttachmentBone has to keep its zero rotation.
  Level->MoveActor(Base, FVector(), FRotator(10, 20, 30), Hit);
  EXPECT_TRUE(Plain->Rotation == FRotator(10, 20, 30));
  EXPECT_TRUE(OnBone->Rotation == FRotator());
}

TEST_F(MovementTest, RotationPhysicsTakesTheSlopeForCrawlersThatAreNotTransitioning) {
  // The two outcomes: the pawn is laid along the floor, or it just rolls back toward level.
  enum EBranch { Slope, Roll };
  // An aligned pawn takes the slope without the script being asked. Any other pawn causes one
  // question, and takes the slope if it crawls and the answer is false.
  struct Case {
    bool bAlign;
    UBOOL bTransitioning;
    bool bCrawling;
    BYTE Physics;
    EBranch Branch;
    int Asked;
  } Cases[] = {
      {true, 0, false, PHYS_Walking, Slope, 0},   {true, 1, true, PHYS_Walking, Slope, 0},
      {true, 1, false, PHYS_Falling, Slope, 0},   {false, 0, true, PHYS_Walking, Slope, 1},
      {false, 0, true, PHYS_RootMotion, Slope, 1}, {false, 0, true, PHYS_Falling, Slope, 1},
      {false, 1, true, PHYS_Walking, Roll, 1},    {false, 0, false, PHYS_Walking, Roll, 1},
      {false, 1, false, PHYS_Falling, Roll, 1},
  };
  const FVector Floor = FVector(0.2f, 0.f, 0.98f).SafeNormal();
  for (const Case& C : Cases) {
    APawn* Pawn = Spawn<APawn>();
    Pawn->Rotation = FRotator(3000, 0, 3000);
    Pawn->RotationRate = FRotator(0, 1000, 500);
    Pawn->Floor = Floor;
    Pawn->bAlignToSurface = C.bAlign;
    Pawn->bIsCrawling = C.bCrawling;
    Pawn->Physics = C.Physics;
    Answer = C.bTransitioning;
    Asked = 0;
    Pawn->physicsRotation(1.f);
    SCOPED_TRACE(testing::Message() << "align " << C.bAlign << " transitioning " << C.bTransitioning << " crawling "
                                    << C.bCrawling << " physics " << int(C.Physics));
    EXPECT_EQ(Asked, C.Asked);
    FRotator Expected;
    // One second at a roll rate of 500 brings the roll from 3000 to 2500 and leaves the pitch. A
    // falling pawn on the slope branch loses 1000 of both, and the others take the slope of the
    // floor at once.
    if (C.Branch == Roll)
      Expected = FRotator(3000, 0, 2500);
    else if (C.Physics == PHYS_Falling)
      Expected = FRotator(2000, 0, 2000);
    else
      Expected = Pawn->FindSlopeRotation(Floor, FRotator(3000, 0, 3000));
    EXPECT_EQ(Pawn->Rotation.Pitch, Expected.Pitch);
    EXPECT_EQ(Pawn->Rotation.Roll, Expected.Roll);
  }
  // The slope of that floor: downhill ahead, level sideways.
  FRotator Downhill = Spawn<APawn>()->FindSlopeRotation(Floor, FRotator(0, 0, 0));
  // The angle is atan(0.2 / 0.98), about 11.5 degrees or 2100 units. Downhill is negative, and the
  // rotator holds it wrapped to 65536 - 2100.
  EXPECT_NEAR(Downhill.Pitch, 65536 - 2100, 20);
  EXPECT_EQ(Downhill.Roll, 0);
}

TEST_F(MovementTest, TurningTowardTheDesiredPitchAsksIsTransitioningToProneEveryTime) {
  struct Case {
    bool bAlign;
    UBOOL bTransitioning;
    bool bCrawling;
    BYTE Physics;
    bool bTurnsPitch;
  } Cases[] = {
      {true, 0, true, PHYS_Walking, false},  {true, 0, true, PHYS_RootMotion, false},
      {true, 1, true, PHYS_Walking, true},   {true, 0, false, PHYS_Walking, true},
      {false, 0, true, PHYS_Walking, true},  {true, 0, true, PHYS_Flying, true},
  };
  for (const Case& C : Cases) {
    APawn* Pawn = Spawn<APawn>();
    Pawn->bRotateToDesired = 1;
    Pawn->bRollToDesired = 1;
    Pawn->DesiredRotation = FRotator(4000, 2000, 0);
    // At 10000 units a second the targets of 4000 and 2000 are within reach of a single step, so a
    // pitch still at 0 was held back and not merely late.
    Pawn->RotationRate = FRotator(10000, 10000, 0);
    Pawn->bAlignToSurface = C.bAlign;
    Pawn->bIsCrawling = C.bCrawling;
    Pawn->Physics = C.Physics;
    Answer = C.bTransitioning;
    Asked = 0;
    Pawn->physicsRotation(1.f);
    SCOPED_TRACE(testing::Message() << "align " << C.bAlign << " transitioning " << C.bTransitioning << " crawling "
                                    << C.bCrawling << " physics " << int(C.Physics));
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Pawn->Rotation.Yaw, 2000);
    // The pitch is held when the pawn is aligned, crawling, not in transition and walking or in
    // root motion; change one of these and it turns. The yaw turns regardless.
    EXPECT_EQ(Pawn->Rotation.Pitch, C.bTurnsPitch ? 4000 : 0);
  }
}

TEST_F(MovementTest, EventsFindTheirScriptFunctionsByTheEnginesNames) {
  EXPECT_STREQ(*ENGINE_PawnWhizzed, L"PawnWhizzed");
  EXPECT_STREQ(*ENGINE_IsProneTransitioning, L"IsProneTransitioning");
  // Without a script function the answer is false.
  EXPECT_FALSE(Spawn<APawn>()->eventIsProneTransitioning());
  std::vector<std::wstring> Calls;
  OnEvent(APawn::StaticClass(), TEXT("PawnWhizzed"), [&](UObject*, void* Parms) {
    auto* P = static_cast<Pawn_eventPawnWhizzed_Parms*>(Parms);
    Calls.push_back(L"PawnWhizzed " + std::to_wstring(int(P->Location.Y)) + L" " + std::to_wstring(P->WhizType));
  });
  OnEvent(APawn::StaticClass(), TEXT("IsProneTransitioning"), [&](UObject*, void* Parms) {
    Calls.push_back(L"IsProneTransitioning");
    static_cast<Pawn_eventBool_Parms*>(Parms)->ReturnValue = 1;
  });
  OnEvent(AWeapon::StaticClass(), TEXT("NotifyCrawlMoving"), [&](UObject*, void*) { Calls.push_back(L"Moving"); });
  OnEvent(AWeapon::StaticClass(), TEXT("NotifyStopCrawlMoving"), [&](UObject*, void*) { Calls.push_back(L"Stop"); });
  APawn* Pawn = Spawn<APawn>();
  AWeapon* Weapon = Spawn<AWeapon>();
  Pawn->eventPawnWhizzed(FVector(0, 7, 0), 3);
  EXPECT_TRUE(Pawn->eventIsProneTransitioning());
  Answer = 1;
  // The fixture's handler answers this one. It adds nothing to Calls, so four entries are expected
  // from five events.
  EXPECT_TRUE(Pawn->eventIsTransitioningToProne());
  Weapon->eventNotifyCrawlMoving();
  Weapon->eventNotifyStopCrawlMoving();
  EXPECT_EQ(Calls, (std::vector<std::wstring>{L"PawnWhizzed 7 3", L"IsProneTransitioning", L"Moving", L"Stop"}));
}

}  // namespace
