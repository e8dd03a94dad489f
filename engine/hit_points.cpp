#include "engine/hit_points.h"

#include "engine/game_names.h"

IMPLEMENT_CLASS(AVDCollisionAttachment, nullptr)

// Trace filters

UBOOL AActor::ShouldTrace(AActor* SourceActor, DWORD TraceFlags) {
  if ((TraceFlags & TRACE_HitPoints) && !bTraceHitPoints) return 0;
  return PlatformShouldTrace(SourceActor, TraceFlags);
}

UBOOL APawn::ShouldTrace(AActor* SourceActor, DWORD TraceFlags) {
  if ((TraceFlags & TRACE_HitPoints) && !bTraceHitPoints) return 0;
  return PlatformShouldTrace(SourceActor, TraceFlags);
}

UBOOL AVDCollisionAttachment::ShouldTrace(AActor* SourceActor, DWORD TraceFlags) {
  // Never the shots of the pawn itself or of what it owns.
  if (Owner && SourceActor && (SourceActor == Owner || SourceActor->Owner == Owner)) return 0;
  if (TraceFlags & TRACE_HitPoints) return bTraceHitPoints;
  if (SourceActor && !SourceActor->bTraceHitPoints) return 0;
  return AActor::ShouldTrace(SourceActor, TraceFlags);
}

// Hit-point tests

UBOOL AVDCollisionAttachment::HitPointCheck(FCheckResult& Hit, AActor*, FVector TraceEnd, FVector,
                                            TArray<INT>& HitPoints) {
  guard(AVDCollisionAttachment::HitPointCheck);
  APawn* Pawn = Owner ? Owner->GetAPawn() : nullptr;
  if (!Pawn) return 0;
  // The pawn tests the rest of the shot: from where it struck the
  // attachment on to the trace's end.
  return Pawn->HitPointCheck(Hit, TraceEnd - Hit.Location, HitPoints);
  unguard;
}

UBOOL APawn::SingleHitPointTest(FVector& Location, FVector V, FVector S, INT Index) {
  guard(APawn::SingleHitPointTest);
  // Only a skeletal mesh has bones to follow.
  if (!Mesh || !Mesh->IsA(USkeletalMesh::StaticClass()) || !PawnHitpoints.IsValidIndex(Index)) return 0;
  USkeletalMeshInstance* Instance = static_cast<USkeletalMeshInstance*>(Mesh->MeshGetInstance(this));
  const FPawnHitpoint& Point = PawnHitpoints(Index);
  INT Bone = Instance->MatchRefBone(Point.BoneName);
  if (Bone == INDEX_NONE) return 0;
  FCoords Coords = Instance->GetBoneCoords(Bone);
  FRotator BoneRotation = Instance->GetBoneRotation(Bone);

  FVector C = Coords.Origin + Point.Offset.TransformVectorBy(GMath.UnitCoords * BoneRotation);
  FVector A = (Index == 0 ? Coords.ZAxis : Coords.XAxis).SafeNormal();
  FVector W = S - C;
  FVector N = V ^ A;
  FLOAT VV = V | V;
  // The segment's point nearest the centre, as the offset from it.
  FVector ToCentre = C - S;
  FLOAT U = ToCentre | V;
  FVector D = U <= 0.f ? ToCentre : (U < VV ? ToCentre - V * (U / VV) : ToCentre - V);

  if (N.Size() == 0.f) {
    // Along the axis: only the distance from the axis counts.
    FLOAT T = A | W;
    if ((W - A * T).Size() > Point.AxisRadius) return 0;
    Location = C - D;
    return 1;
  }
  N = N.SafeNormal();
  if (appAbs(N | W) > Point.AxisRadius) return 0;
  if (D.Size() >= Point.SphereRadius * Point.SphereScale) return 0;
  FLOAT Depth = (S - C).Size() - D.Size();
  Location = S + V.SafeNormal() * Depth;
  return 1;
  unguard;
}

UBOOL APawn::HitPointCheck(FCheckResult& Hit, FVector P, TArray<INT>& HitPoints) {
  guard(APawn::HitPointCheck);
  if (!PawnHitpoints.Num()) return 0;
  FVector L;
  // Hit point 0 is the gate and is never reported.
  if (!SingleHitPointTest(L, P, Hit.Location, 0)) return 0;
  UBOOL bHit = 0;
  for (INT i = 1; i < PawnHitpoints.Num(); i++) {
    if (!SingleHitPointTest(L, P, Hit.Location, i)) continue;
    HitPoints.AddItem(i);
    if (bHit) continue;
    Hit.Normal = (Hit.Location - L).SafeNormal();
    Hit.Location = L;
    Hit.Actor = this;
    Hit.Time = 0.f;
    bHit = 1;
  }
  return bHit;
  unguard;
}

// The trace

namespace {

// The point of the shot's line nearest Location; false for a shot of no
// length.
UBOOL NearestPointOfLine(const FVector& Start, const FVector& End, const FVector& Location, FVector& Point) {
  FVector D = End - Start;
  FLOAT DD = D | D;
  if (DD == 0.f) return 0;
  Point = Start + D * (((Location - Start) | D) / DD);
  return 1;
}

}  // namespace

void AActor::execHitPointTrace(FFrame& Stack, RESULT_DECL) {
  guard(AActor::execHitPointTrace);
  P_GET_STRUCT_REF(FVector, HitLocation);
  P_GET_STRUCT_REF(FVector, HitNormal);
  P_GET_STRUCT(FVector, TraceEnd);
  P_GET_TARRAY_REF(INT, HitPoints);
  P_GET_STRUCT_OPTX(FVector, TraceStart, Location);
  P_GET_STRUCT_OPTX(FVector, Extent, FVector());
  P_GET_INT_OPTX(WhizType, 0);
  P_GET_OBJECT_OPTX_REF(UMaterial, HitMaterial);
  P_FINISH;

  AActor* Source = this;
  if (AController* Controller = Cast<AController>(this))
    if (Controller->Pawn) Source = Controller->Pawn;

  FCheckResult Found;
  TArray<INT> FoundPoints;
  {
    FMemMark Mark(GMem);
    FCheckResult* Best = nullptr;
    TArray<INT> BestPoints;
    FCheckResult* Hits = XLevel ? XLevel->MultiLineCheck(GMem, TraceEnd, TraceStart, Extent, Level,
                                                         TRACE_HitPointWalk, Source)
                                : nullptr;
    for (FCheckResult* Hit = Hits; Hit && Hit->Actor && Hit->Actor->IsA(AVDCollisionAttachment::StaticClass());
         Hit = Hit->GetNext()) {
      AVDCollisionAttachment* Attachment = static_cast<AVDCollisionAttachment*>(Hit->Actor);
      APawn* Pawn = Attachment->Owner ? Attachment->Owner->GetAPawn() : nullptr;
      // Each pawn lists its own hit points; the caller gets the struck pawn's.
      TArray<INT> PawnPoints;
      UBOOL bStruck = Attachment->HitPointCheck(*Hit, Source, TraceEnd, TraceStart, PawnPoints);
      if (!Pawn) continue;
      FVector WhizLocation;
      if (WhizType > 0 && NearestPointOfLine(TraceStart, TraceEnd, Pawn->Location, WhizLocation))
        Pawn->eventPawnWhizzed(WhizLocation, WhizType);
      if (bStruck && (!Best || !Best->Actor ||
                      (Best->Actor->Location - TraceStart).SizeSquared() > (Pawn->Location - TraceStart).SizeSquared())) {
        Best = Hit;
        BestPoints = PawnPoints;
      }
    }
    if (Best) {
      Found = *Best;
      Found.Next = nullptr;
      FoundPoints = BestPoints;
    }
  }

  // Nothing solid may lie between the shooter and the struck point, except
  // a vehicle the pawn rides that blocks within its reach of the point.
  if (Found.Actor && XLevel) {
    FCheckResult Sight;
    XLevel->SingleLineCheck(Sight, Source, Found.Location, TraceStart, TRACE_HitPointSight, Extent);
    if (Sight.Time < 1.f && Sight.Actor != Found.Actor) {
      UBOOL bRiddenVehicle = Sight.Actor && Sight.Actor->IsA(AVehicle::StaticClass()) &&
                             Found.Actor->Base == Sight.Actor &&
                             (Sight.Location - Found.Location).SizeSquared() < Square(Found.Actor->CollisionRadius);
      if (!bRiddenVehicle) {
        Found = Sight;
        FoundPoints.Empty();
      }
    }
  }

  *HitLocation = Found.Location;
  *HitNormal = Found.Normal;
  *HitPoints = FoundPoints;
  if (HitMaterial) *HitMaterial = Found.Material;
  *static_cast<AActor**>(Result) = Found.Actor;
  unguard;
}
IMPLEMENT_FUNCTION(AActor, NATIVE_HitPointTrace, execHitPointTrace)
