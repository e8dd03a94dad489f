/*
 * Finds what a swept segment hits by growing each target by the extent and then testing a plain
 * line against it. MultiLineCheck runs the cylinder test on actors and the box test on walls, then
 * sorts the hits by time and links them; SingleLineCheck keeps just the nearest. Times are
 * fractions of Delta, so results from both tests compare directly.
 */
#include "unreal/engine/line_check.h"

#include <algorithm>

#include "unreal/engine/level.h"

UBOOL appLineCylinderCheck(const FVector& Start, const FVector& Delta, const FVector& Centre, FLOAT Radius,
                           FLOAT HalfHeight, FLOAT& Time, FVector& Normal) {
  FVector Relative = Start - Centre;
  // The surface counts as inside, so a segment that starts touching the cylinder reports no hit
  // and can move away.
  UBOOL bStartsInside = Relative.X * Relative.X + Relative.Y * Relative.Y <= Radius * Radius &&
                        appAbs(Relative.Z) <= HalfHeight;
  if (bStartsInside || Radius <= 0.f) return 0;
  // Any value above 1 means no hit yet; the side and the caps then compete for the smallest time.
  FLOAT Best = 2.f;
  // The side: |Relative.XY + Delta.XY t| = Radius.
  FLOAT A = Delta.X * Delta.X + Delta.Y * Delta.Y;
  FLOAT B = 2.f * (Relative.X * Delta.X + Relative.Y * Delta.Y);
  FLOAT C = Relative.X * Relative.X + Relative.Y * Relative.Y - Radius * Radius;
  // A is 0 for a vertical segment, which can only enter through a cap. C above 0 means the start
  // lies outside the radius, so the smaller root is the entry. With radius 2, Relative.X -10 and
  // Delta.X 20, A is 400, B -400 and C 96; the discriminant is 6400 and T is (400 - 80) / 800 =
  // 0.4, which is X = -2.
  if (A > 0.f && C > 0.f) {
    FLOAT Discriminant = B * B - 4.f * A * C;
    if (Discriminant >= 0.f) {
      FLOAT T = (-B - appSqrt(Discriminant)) / (2.f * A);
      FLOAT Z = Relative.Z + Delta.Z * T;
      if (T >= 0.f && T <= 1.f && appAbs(Z) <= HalfHeight) {
        Best = T;
        Normal = FVector(Relative.X + Delta.X * T, Relative.Y + Delta.Y * T, 0.f).SafeNormal();
      }
    }
  }
  // The caps.
  if (Delta.Z != 0.f && appAbs(Relative.Z) > HalfHeight) {
    // Only the cap on the start's side can be entered. From Z 10 with HalfHeight 4 and Delta.Z
    // -12, T is (4 - 10) / -12 = 0.5.
    FLOAT CapZ = Relative.Z > 0.f ? HalfHeight : -HalfHeight;
    FLOAT T = (CapZ - Relative.Z) / Delta.Z;
    FLOAT X = Relative.X + Delta.X * T, Y = Relative.Y + Delta.Y * T;
    if (T >= 0.f && T <= 1.f && T < Best && X * X + Y * Y <= Radius * Radius) {
      Best = T;
      Normal = FVector(0.f, 0.f, CapZ > 0.f ? 1.f : -1.f);
    }
  }
  if (Best > 1.f) return 0;
  Time = Best;
  return 1;
}

UBOOL appLineBoxCheck(const FVector& Start, const FVector& Delta, const FBox& Box, FLOAT& Time, FVector& Normal) {
  const FLOAT S[3] = {Start.X, Start.Y, Start.Z};
  const FLOAT D[3] = {Delta.X, Delta.Y, Delta.Z};
  const FLOAT Min[3] = {Box.Min.X, Box.Min.Y, Box.Min.Z};
  const FLOAT Max[3] = {Box.Max.X, Box.Max.Y, Box.Max.Z};
  // The segment is inside the box while it is between both faces on all three axes, so the latest
  // entry and the earliest exit bound that span.
  FLOAT Enter = -1.f, Leave = 2.f;
  INT EnterAxis = -1;
  FLOAT EnterSign = 0.f;
  UBOOL bInside = 1;
  for (INT Axis = 0; Axis < 3; Axis++) {
    if (S[Axis] < Min[Axis] || S[Axis] > Max[Axis]) bInside = 0;
    if (D[Axis] == 0.f) {
      // Without movement on this axis the segment can never come between its faces; this also
      // avoids dividing by zero.
      if (S[Axis] < Min[Axis] || S[Axis] > Max[Axis]) return 0;
      continue;
    }
    FLOAT T0 = (Min[Axis] - S[Axis]) / D[Axis], T1 = (Max[Axis] - S[Axis]) / D[Axis];
    FLOAT Sign = -1.f;
    // Moving towards the minimum reaches the maximum face first, so the normal turns positive. For
    // faces 0 and 10, a start at 15 and a delta of -20, the times 0.75 and 0.25 swap and entry is
    // at 0.25.
    if (T0 > T1) {
      std::swap(T0, T1);
      Sign = 1.f;
    }
    if (T0 > Enter) {
      Enter = T0;
      EnterAxis = Axis;
      EnterSign = Sign;
    }
    if (T1 < Leave) Leave = T1;
  }
  // Entering one axis after leaving another is a miss; a negative entry lies behind the start, and
  // one above 1 lies beyond the end.
  if (bInside || EnterAxis < 0 || Enter > Leave || Enter < 0.f || Enter > 1.f) return 0;
  Time = Enter;
  Normal = FVector(EnterAxis == 0 ? EnterSign : 0.f, EnterAxis == 1 ? EnterSign : 0.f, EnterAxis == 2 ? EnterSign : 0.f);
  return 1;
}

FCheckResult* ULevel::MultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
                                     ALevelInfo* LevelInfo, DWORD TraceFlags, AActor* SourceActor) {
  guard(ULevel::MultiLineCheck);
  FVector Delta = End - Start;
  TArray<FCheckResult*> Hits;
  auto AddHit = [&](AActor* Actor, FLOAT Time, const FVector& Normal) {
    FCheckResult* Hit = new (Mem) FCheckResult;
    Hit->Actor = Actor;
    Hit->Time = Time;
    Hit->Location = Start + Delta * Time;
    Hit->Normal = Normal;
    Hits.AddItem(Hit);
  };
  for (AActor* Actor : Actors) {
    if (!Actor || Actor == SourceActor || !Actor->bCollideActors || !Actor->ShouldTrace(SourceActor, TraceFlags))
      continue;
    FLOAT Time;
    FVector Normal;
    // A cylinder grows by Extent.X all round, so Extent.Y plays no part here, while walls grow on
    // all three axes.
    if (appLineCylinderCheck(Start, Delta, Actor->Location, Actor->CollisionRadius + Extent.X,
                             Actor->CollisionHeight + Extent.Z, Time, Normal))
      AddHit(Actor, Time, Normal);
  }
  if (TraceFlags & TRACE_Level)
    for (const FBox& Wall : Walls) {
      FLOAT Time;
      FVector Normal;
      if (appLineBoxCheck(Start, Delta, FBox{Wall.Min - Extent, Wall.Max + Extent}, Time, Normal))
        AddHit(LevelInfo ? LevelInfo : GetLevelInfo(), Time, Normal);
    }
  // The stable sort keeps hits at equal times in the order found: actors in level order, then
  // walls.
  std::stable_sort(Hits.begin(), Hits.end(), [](const FCheckResult* A, const FCheckResult* B) { return A->Time < B->Time; });
  for (INT i = 0; i + 1 < Hits.Num(); i++) Hits(i)->Next = Hits(i + 1);
  return Hits.Num() ? Hits(0) : nullptr;
  unguard;
}

UBOOL ULevel::SingleLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start,
                              DWORD TraceFlags, const FVector& Extent) {
  guard(ULevel::SingleLineCheck);
  FMemMark Mark(GMem);
  FCheckResult* First = MultiLineCheck(GMem, End, Start, Extent, GetLevelInfo(), TraceFlags, SourceActor);
  Hit = First ? *First : FCheckResult();
  // Hit is a copy that outlives this check, so it must not keep a link into the list on GMem.
  Hit.Next = nullptr;
  if (!First) Hit.Location = End;
  return First == nullptr;
  unguard;
}
