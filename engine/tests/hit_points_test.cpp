/*
 * Drives the native HitPointTrace, SingleHitPointTest and ShouldTrace against small hand-placed
 * scenes and checks who takes a shot, which hit points it struck and which pawns hear it pass. The
 * fixture puts a pawn at the origin and a shooter at y = -500; its Trace helper builds the script
 * frame, calls through GNatives and gathers the out parameters. PawnWhizzed events come back by
 * another path, through a handler that appends to Whizzes, so a test that traces twice has to
 * clear that list or count over both calls.
 */
#include <gtest/gtest.h>

#include "infantry_test_support.h"

namespace {

// Allows 0.01 on each axis, so rounding in the trace does not fail a test. The expected vector
// comes first.
void ExpectNear(const FVector& Expected, const FVector& Actual, const char* What) {
  EXPECT_NEAR(Actual.X, Expected.X, 0.01f) << What;
  EXPECT_NEAR(Actual.Y, Expected.Y, 0.01f) << What;
  EXPECT_NEAR(Actual.Z, Expected.Z, 0.01f) << What;
}

// One PawnWhizzed event as the handler saw it, copied so that a test can look at it after the
// trace has returned.
struct FWhiz {
  APawn* Pawn;
  FVector Location;
  INT WhizType;
};

struct FTraceResult {
  AActor* Actor = nullptr;
  // Starts at a value no test expects, so an output the trace leaves unwritten shows up: the wall
  // case wants (0, 0, 0) for a shot that hits nothing.
  FVector HitLocation{9, 9, 9};
  FVector HitNormal{9, 9, 9};
  std::vector<INT> HitPoints;
};

// Pawns with a skeleton of root (0,0,0) and head (0,0,60): hit point 0 on
// the root, 1 on the head, each with its collision attachment; a shooter.
class HitPointTest : public InfantryTest {
 protected:
  HitPointTest() {
    // The skeleton has to exist before MakePawn runs, because the pawn takes this pointer as its
    // mesh and a pawn with a null mesh cannot be hit.
    Skeleton = ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass());
    Skeleton->AddBone(TEXT("root"), FVector(0, 0, 0));
    Skeleton->AddBone(TEXT("head"), FVector(0, 0, 60));
    OnEvent(APawn::StaticClass(), TEXT("PawnWhizzed"), [this](UObject* Self, void* Parms) {
      auto* P = static_cast<Pawn_eventPawnWhizzed_Parms*>(Parms);
      Whizzes.push_back({static_cast<APawn*>(Self), P->Location, P->WhizType});
    });
    Pawn = MakePawn(FVector(0, 0, 0));
    Shooter = Spawn<AActor>();
    // At height 60 a line to (0, 500, 60) runs straight through the centre of the head point.
    Shooter->Location = FVector(0, -500, 60);
  }

  APawn* MakePawn(const FVector& Location) {
    APawn* NewPawn = Spawn<APawn>();
    NewPawn->Location = Location;
    NewPawn->Mesh = Skeleton;
    NewPawn->CollisionRadius = 25.f;
    // A shot at height 60 passes 60 from the root: inside its sphere of 100 but outside its axis
    // radius of 40. That is why the tests expect the head point alone.
    FPawnHitpoint Root;
    Root.AxisRadius = 40.f;
    Root.SphereRadius = 100.f;
    Root.SphereScale = 1.f;
    Root.BoneName = FName(TEXT("root"));
    FPawnHitpoint Head;
    Head.AxisRadius = 10.f;
    Head.SphereRadius = 10.f;
    Head.SphereScale = 1.f;
    Head.BoneName = FName(TEXT("head"));
    // The order fixes the indices that the trace reports: root 0, head 1.
    NewPawn->PawnHitpoints.AddItem(Root);
    NewPawn->PawnHitpoints.AddItem(Head);
    // The pawn is the attachment's owner, which makes the attachment ignore that pawn's own shots.
    // Its radius of 40 is wider than the pawn's 25, so a line at x = 30 misses the pawn yet still
    // reaches the attachment and counts as a near miss.
    AVDCollisionAttachment* Attachment = Spawn<AVDCollisionAttachment>(NewPawn);
    Attachment->Location = Location;
    Attachment->CollisionRadius = 40.f;
    Attachment->CollisionHeight = 80.f;
    Attachment->bCollideActors = 1;
    Attachment->bTraceHitPoints = 1;
    return NewPawn;
  }

  // An upright blocking cylinder.
  template <class T = AActor>
  T* MakeBlocker(const FVector& Location, FLOAT Radius) {
    // The type parameter lets the vehicle test place an AVehicle with the same shape and flags as
    // a plain blocker.
    T* Blocker = Spawn<T>();
    Blocker->Location = Location;
    Blocker->CollisionRadius = Radius;
    Blocker->CollisionHeight = 100.f;
    Blocker->bCollideActors = 1;
    Blocker->bBlockActors = 1;
    return Blocker;
  }

  // HitPointTrace through the native table, from the shooter's location
  // unless Start is given.
  FTraceResult Trace(AActor* Caller, const FVector& End, INT WhizType = 0, const FVector* Start = nullptr) {
    FTraceResult Result;
    FVector TraceEnd = End;
    TArray<INT> Points;
    // A stale entry: the tests compare the whole list, so the native has to empty the array before
    // it adds points.
    Points.AddItem(77);
    FVector TraceStart = Start ? *Start : FVector();
    FVector Extent;
    // Starts non-null so that the check after the call proves the native resets it.
    UMaterial* Material = ConstructObject<UMaterial>(UMaterial::StaticClass());
    FFrame Stack(Caller);
    // The pushes follow the parameter order of the native. An omitted start still needs its own
    // PushOmitted, or the extent would be read in its place.
    Stack.Push(Result.HitLocation).Push(Result.HitNormal).Push(TraceEnd).Push(Points);
    if (Start)
      Stack.Push(TraceStart);
    else
      Stack.PushOmitted();
    Stack.Push(Extent).Push(WhizType).Push(Material);
    // Counted after the frame is built, so a difference can come only from the call itself.
    INT Before = GMem.GetByteCount();
    (Caller->*GNatives[NATIVE_HitPointTrace])(Stack, &Result.Actor);
    EXPECT_EQ(GMem.GetByteCount(), Before) << "the frame memory goes back where it was";
    EXPECT_EQ(Material, nullptr);
    for (INT Point : Points) Result.HitPoints.push_back(Point);
    return Result;
  }

  USkeletalMesh* Skeleton = nullptr;
  APawn* Pawn = nullptr;
  AActor* Shooter = nullptr;
  // In the order the events arrive. Nothing empties it between traces, so a test clears it where
  // it needs to.
  std::vector<FWhiz> Whizzes;
};

TEST_F(HitPointTest, AShotThroughTheHeadReportsTheHeadPoint) {
  ASSERT_NE(GNatives[999], nullptr);
  FTraceResult Result = Trace(Shooter, FVector(0, 500, 60));
  EXPECT_EQ(Result.Actor, Pawn);
  EXPECT_EQ(Result.HitPoints, std::vector<INT>{1});
  // The location is the line's nearest point to the head's centre, not the place where the line
  // enters the sphere, which would be y = -10. The normal points back at the shooter.
  ExpectNear(FVector(0, 0, 60), Result.HitLocation, "location");
  ExpectNear(FVector(0, -1, 0), Result.HitNormal, "normal");
  EXPECT_TRUE(Whizzes.empty());
}

TEST_F(HitPointTest, AWallInFrontStopsTheShotWithoutAWhiz) {
  // The wall fills y = -210 to -200, between the shooter and the pawn. It ends the line before the
  // pawn, so not even WhizType 2 sends an event, and the wall is not reported as a hit.
  Level->Walls.AddItem(FBox{FVector(-100, -210, -100), FVector(100, -200, 200)});
  FTraceResult Result = Trace(Shooter, FVector(0, 500, 60), 2);
  EXPECT_EQ(Result.Actor, nullptr);
  ExpectNear(FVector(0, 0, 0), Result.HitLocation, "location");
  EXPECT_TRUE(Result.HitPoints.empty());
  EXPECT_TRUE(Whizzes.empty());
}

TEST_F(HitPointTest, ANearMissWhizzesAtTheNearestPointOfTheLine) {
  // At x = 30 the line is outside the head's sphere of 10 and the pawn's radius of 25, but within
  // the attachment's 40.
  Shooter->Location = FVector(30, -500, 60);
  FTraceResult Result = Trace(Shooter, FVector(30, 500, 60), 2);
  EXPECT_EQ(Result.Actor, nullptr);
  EXPECT_TRUE(Result.HitPoints.empty());
  ASSERT_EQ(Whizzes.size(), 1u);
  EXPECT_EQ(Whizzes[0].Pawn, Pawn);
  ExpectNear(FVector(30, 0, 60), Whizzes[0].Location, "whiz");
  EXPECT_EQ(Whizzes[0].WhizType, 2);
  Whizzes.clear();
  Trace(Shooter, FVector(30, 500, 60), 0);
  EXPECT_TRUE(Whizzes.empty()) << "WhizType 0 sends no whiz";
}

TEST_F(HitPointTest, TheNearerOfTwoStruckPawnsIsReportedWithItsOwnPoints) {
  APawn* Behind = MakePawn(FVector(0, 200, 0));
  // The copy of the head point gets index 2. With {1} for the front pawn and {1, 2} for this one,
  // points taken from the wrong pawn would show.
  Behind->PawnHitpoints.AddItem(Behind->PawnHitpoints(1));  // a third point, struck too
  FTraceResult Result = Trace(Shooter, FVector(0, 500, 60), 1);
  EXPECT_EQ(Result.Actor, Pawn);
  EXPECT_EQ(Result.HitPoints, std::vector<INT>{1});
  // Struck pawns hear the whiz too, at the line's nearest point.
  ASSERT_EQ(Whizzes.size(), 2u);
  ExpectNear(FVector(0, 0, 60), Whizzes[0].Location, "first whiz");
  ExpectNear(FVector(0, 200, 60), Whizzes[1].Location, "second whiz");

  // From the other side the pawn behind is the nearer one.
  FVector Start(0, 500, 60);
  // Starting at y = 500 the pawn behind is 300 away and the other 500, so the order turns round.
  // WhizType 0 adds no events here.
  Result = Trace(Shooter, FVector(0, -500, 60), 0, &Start);
  EXPECT_EQ(Result.Actor, Behind);
  EXPECT_EQ(Result.HitPoints, (std::vector<INT>{1, 2}));
}

TEST_F(HitPointTest, SomethingSolidBeforeTheStruckPawnTakesTheShot) {
  AActor* Blocker = MakeBlocker(FVector(0, -300, 60), 20.f);
  FTraceResult Result = Trace(Shooter, FVector(0, 500, 60));
  EXPECT_EQ(Result.Actor, Blocker);
  EXPECT_TRUE(Result.HitPoints.empty());
  // The blocker's near side: -300 less its radius of 20.
  ExpectNear(FVector(0, -320, 60), Result.HitLocation, "location");
  ExpectNear(FVector(0, -1, 0), Result.HitNormal, "normal");
  // Also when a near miss follows the struck pawn.
  MakePawn(FVector(25, 200, 0));
  // The new pawn's head is 25 from the line, too far to be struck but close enough for a whiz.
  // With the pawn at the origin that makes two events, even though the blocker takes the shot; the
  // first trace had WhizType 0 and sent none.
  Result = Trace(Shooter, FVector(0, 500, 60), 1);
  EXPECT_EQ(Result.Actor, Blocker);
  EXPECT_TRUE(Result.HitPoints.empty());
  EXPECT_EQ(Whizzes.size(), 2u);
}

TEST_F(HitPointTest, AVehicleThePawnRidesDoesNotShieldItNearTheStruckPoint) {
  struct Case {
    FVector VehicleLocation;
    FLOAT VehicleRadius;
    bool bPawnsBase;
    bool bKeepsPawn;
  } Cases[] = {
      {FVector(0, -5, 60), 5.f, true, true},     // blocks 10 from the point, within the pawn's 25
      {FVector(0, -5, 60), 5.f, false, false},   // not its base
      {FVector(0, -10, 60), 15.f, true, false},  // blocks 25 from the point: not within
  };
  for (const Case& C : Cases) {
    // The distance is taken from where the line meets the vehicle to the struck point at y = 0.
    // The first vehicle is met at -5 - 5 = -10, so 10 is less than 25 and the pawn keeps the hit;
    // the last is met at -10 - 15 = -25, and a distance equal to the radius is already too far.
    AVehicle* Vehicle = MakeBlocker<AVehicle>(C.VehicleLocation, C.VehicleRadius);
    Pawn->Base = C.bPawnsBase ? Vehicle : nullptr;
    FTraceResult Result = Trace(Shooter, FVector(0, 500, 60));
    EXPECT_EQ(Result.Actor, C.bKeepsPawn ? static_cast<AActor*>(Pawn) : Vehicle)
        << C.VehicleLocation.Y << " radius " << C.VehicleRadius << " base " << C.bPawnsBase;
    EXPECT_EQ(Result.HitPoints.empty(), !C.bKeepsPawn);
    // Takes the used vehicle out of the next case's trace, where it would still stand in the line.
    Vehicle->bCollideActors = 0;
  }
}

TEST_F(HitPointTest, APawnWithoutASkeletonIsNeverHit) {
  // A mesh that is not skeletal offers no bones to test, but the attachment is still reached, so
  // the pawn hears the whiz without being hit.
  Pawn->Mesh = ConstructObject<UMesh>(UMesh::StaticClass());
  FTraceResult Result = Trace(Shooter, FVector(0, 500, 60), 1);
  EXPECT_EQ(Result.Actor, nullptr);
  ASSERT_EQ(Whizzes.size(), 1u);
  ExpectNear(FVector(0, 0, 60), Whizzes[0].Location, "whiz");
  Pawn->Mesh = nullptr;
  EXPECT_EQ(Trace(Shooter, FVector(0, 500, 60)).Actor, nullptr);
}

TEST_F(HitPointTest, AControllerShootsFromItsPawn) {
  APlayerController* Controller = Spawn<APlayerController>();
  // The start is given because the controller itself is not placed at the firing point.
  FVector Start(0, -500, 60);
  // The attachment ignores the shots of its own pawn.
  Controller->Pawn = Pawn;
  EXPECT_EQ(Trace(Controller, FVector(0, 500, 60), 0, &Start).Actor, nullptr);
  // The same shot with the link removed strikes the pawn, so it was the Pawn link alone that
  // spared it.
  Controller->Pawn = nullptr;
  EXPECT_EQ(Trace(Controller, FVector(0, 500, 60), 0, &Start).Actor, Pawn);
}

TEST_F(HitPointTest, HitPointsFollowTheirBoneAndTheShotAlongAnAxis) {
  // The arguments are the struck point to fill in, the segment's vector, its start and the hit
  // point's index. The first call covers (-50, 0, 60) to (50, 0, 60).
  FVector Location;
  // Along the head's axis: only the distance from the axis counts, and the
  // point is the segment's nearest to the centre.
  EXPECT_TRUE(Pawn->SingleHitPointTest(Location, FVector(100, 0, 0), FVector(-50, 0, 60), 1));
  ExpectNear(FVector(0, 0, 60), Location, "along the axis");
  EXPECT_FALSE(Pawn->SingleHitPointTest(Location, FVector(100, 0, 0), FVector(-50, 20, 60), 1));
  // A segment that ends before the sphere misses it.
  EXPECT_FALSE(Pawn->SingleHitPointTest(Location, FVector(0, 400, 0), FVector(0, -500, 60), 1));
  // An unknown bone never counts.
  Pawn->PawnHitpoints(1).BoneName = FName(TEXT("tail"));
  EXPECT_FALSE(Pawn->SingleHitPointTest(Location, FVector(0, 1000, 0), FVector(0, -500, 60), 1));

  // The centre's offset turns with the bone: a pawn turned a quarter to the
  // left has its head point's offset (10, 0, 0) at (0, 10, 60).
  Pawn->PawnHitpoints(1).BoneName = FName(TEXT("head"));
  Pawn->PawnHitpoints(1).Offset = FVector(10, 0, 0);
  // Smaller than the offset of 10, so that the last two shots tell the turned centre from the
  // unturned one.
  Pawn->PawnHitpoints(1).SphereRadius = 5.f;
  // 16384 is a quarter of the 65536 units in a full turn.
  Pawn->Rotation = FRotator(0, 16384, 0);
  EXPECT_TRUE(Pawn->SingleHitPointTest(Location, FVector(1000, 0, 0), FVector(-500, 10, 60), 1));
  ExpectNear(FVector(0, 10, 60), Location, "struck point");
  // This line passes through (10, 0, 60), where the centre would be if the offset did not turn. It
  // stays 10 from the real centre, twice the radius.
  EXPECT_FALSE(Pawn->SingleHitPointTest(Location, FVector(0, 1000, 0), FVector(10, -500, 60), 1));
}

TEST_F(HitPointTest, ShouldTraceDecidesWhoTakesPartInWhichTrace) {
  AVDCollisionAttachment* Attachment = Spawn<AVDCollisionAttachment>(Pawn);
  AWeapon* PawnsWeapon = Spawn<AWeapon>(Pawn);
  AActor* Marksman = Spawn<AActor>();
  Marksman->bTraceHitPoints = 1;
  AActor* Plain = Spawn<AActor>();
  APawn* OtherPawn = Spawn<APawn>();
  const DWORD HitPoints = TRACE_HitPointWalk, Ordinary = TRACE_AllColliding, Blocking = TRACE_AllBlocking;
  // The two flags are written to Actor before the call; Source and Flags are the arguments of
  // ShouldTrace.
  struct Case {
    AActor* Actor;
    bool bTraceHitPoints;
    bool bBlocks;
    AActor* Source;
    DWORD Flags;
    bool bTraced;
  } Cases[] = {
      // The attachment: never for its pawn or what the pawn owns; in a
      // hit-point trace by its own flag; in others only for sources that
      // take part in hit-point traces.
      {Attachment, true, false, Pawn, HitPoints, false},
      {Attachment, true, false, PawnsWeapon, HitPoints, false},
      {Attachment, true, false, Plain, HitPoints, true},
      {Attachment, false, false, Plain, HitPoints, false},
      {Attachment, true, false, Plain, Ordinary, false},
      {Attachment, true, false, Marksman, Ordinary, true},
      {Attachment, true, false, nullptr, Ordinary, true},
      {Attachment, true, false, Marksman, Blocking, false},
      // Other actors and pawns skip hit-point traces without the flag.
      {OtherPawn, false, true, Plain, HitPoints, false},
      {OtherPawn, true, true, Plain, HitPoints, true},
      {OtherPawn, false, true, Plain, Blocking, true},
      {OtherPawn, false, false, Plain, Blocking, false},
      {Marksman, true, false, Plain, HitPoints, false},  // neither blocking nor a target
      {Plain, false, true, Marksman, HitPoints, false},
      {Plain, false, true, Marksman, Blocking, true},
  };
  // The actors are shared, so flags set by one row remain for later ones. Marksman and Plain also
  // serve as sources, and their own rows keep the bTraceHitPoints value that the other rows count
  // on.
  for (const Case& C : Cases) {
    C.Actor->bTraceHitPoints = C.bTraceHitPoints;
    C.Actor->bBlockActors = C.bBlocks;
    EXPECT_EQ(C.Actor->ShouldTrace(C.Source, C.Flags) != 0, C.bTraced)
        << Narrow(C.Actor->GetName()) << " from " << (C.Source ? Narrow(C.Source->GetName()) : "none") << " flags "
        << std::hex << C.Flags;
  }
  Marksman->bTraceHitPoints = 1;
  // The table has shown that Marksman, with the flag but not blocking, is left out. Being a
  // projectile target is enough to bring it in.
  Marksman->bProjTarget = 1;
  EXPECT_TRUE(Marksman->ShouldTrace(Plain, HitPoints));
}

}  // namespace
