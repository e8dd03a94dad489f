#include <gtest/gtest.h>

#include "unreal/core.h"

namespace {

void ExpectNear(const FVector& Expected, const FVector& Actual) {
  EXPECT_NEAR(Expected.X, Actual.X, 1e-4f);
  EXPECT_NEAR(Expected.Y, Actual.Y, 1e-4f);
  EXPECT_NEAR(Expected.Z, Actual.Z, 1e-4f);
}

TEST(VectorMath, ProductsNormalsAndSizes) {
  FVector A(1, 2, 3), B(4, 5, 6);
  EXPECT_EQ(A | B, 32.f);
  EXPECT_TRUE((A ^ B) == FVector(-3, 6, -3));
  EXPECT_EQ(FVector(3, 4, 0).Size(), 5.f);
  ExpectNear(FVector(0.6f, 0.8f, 0), FVector(3, 4, 0).SafeNormal());
  // Below the small number the normal is zero.
  EXPECT_TRUE(FVector(1e-5f, 0, 0).SafeNormal() == FVector());
  EXPECT_TRUE(FVector(1e-3f, 0, 0).SafeNormal() == FVector(1, 0, 0));
}

TEST(VectorMath, RotatorsTurnFramesAndVectors) {
  // A quarter turn of yaw faces +Y; a quarter turn of pitch faces up.
  ExpectNear(FVector(0, 1, 0), FRotator(0, 16384, 0).Vector());
  ExpectNear(FVector(0, 0, 1), FRotator(16384, 0, 0).Vector());
  // Transforming by the unit frame turned by R turns a vector by R.
  ExpectNear(FVector(-10, 0, 0), FVector(0, 10, 0).TransformVectorBy(GMath.UnitCoords * FRotator(0, 16384, 0)));
  ExpectNear(FVector(0, 5, 0), FVector(0, 5, 0).TransformVectorBy(GMath.UnitCoords * FRotator()));
  // A frame's axes are what a vector is measured along.
  FCoords Tilted(FVector(), FVector(0, 1, 0), FVector(-1, 0, 0), FVector(0, 0, 1));
  ExpectNear(FVector(2, -1, 3), FVector(1, 2, 3).TransformVectorBy(Tilted));
}

TEST(VectorMath, FixedTurnTakesTheShortWayAndStopsAtTheGoal) {
  struct Case {
    INT Current, Desired, Rate, Expected;
  } Cases[] = {
      {0, 1000, 300, 300},    {0, 1000, 5000, 1000}, {1000, 0, 300, 700},
      {100, 65000, 300, 65336 & 65535}, {65000, 100, 1000, 100}, {0, 1000, 0, 0},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(appFixedTurn(C.Current, C.Desired, C.Rate), C.Expected) << C.Current << " -> " << C.Desired;
}

TEST(VectorMath, RandomNumbersStayBelowOne) {
  for (int i = 0; i < 1000; i++) {
    FLOAT Value = appFrand();
    ASSERT_GE(Value, 0.f);
    ASSERT_LT(Value, 1.f);
  }
}

TEST(FrameMemory, MarksGiveBackWhatWasPushedAfterThem) {
  FMemStack Mem;
  BYTE* First = Mem.PushBytes(100, 8);
  INT AfterFirst = Mem.GetByteCount();
  {
    FMemMark Mark(Mem);
    BYTE* Aligned = Mem.PushBytes(3, 16);
    EXPECT_EQ(reinterpret_cast<size_t>(Aligned) % 16, 0u);
    // More than a chunk holds gets a chunk of its own.
    BYTE* Big = Mem.PushBytes(200000, 8);
    Big[199999] = 1;
    EXPECT_EQ(Mem.GetChunkCount(), 2);
    EXPECT_GT(Mem.GetByteCount(), 200000);
  }
  EXPECT_EQ(Mem.GetByteCount(), AfterFirst);
  // The next push follows the first again, and chunks are kept for reuse.
  BYTE* Again = Mem.PushBytes(1, 1);
  EXPECT_EQ(Again, First + 100);
  EXPECT_EQ(Mem.GetChunkCount(), 2);
  {
    FMemMark Mark(Mem);
    Mem.PushBytes(150000, 8);
    EXPECT_EQ(Mem.GetChunkCount(), 2);
  }
}

TEST(FrameMemory, ObjectsGoOnTheEnginesStack) {
  FMemMark Mark(GMem);
  INT Before = GMem.GetByteCount();
  struct FPair {
    INT A, B;
  };
  FPair* Pair = new (GMem) FPair{1, 2};
  EXPECT_EQ(Pair->B, 2);
  EXPECT_EQ(reinterpret_cast<size_t>(Pair) % 8, 0u);
  Mark.Pop();
  EXPECT_EQ(GMem.GetByteCount(), Before);
}

}  // namespace
