// The platform's steps of moving an actor with the actors attached to it.
#include "unreal/engine/controller.h"
#include "unreal/engine/level.h"
#include "unreal/engine/pawn.h"

UBOOL ULevel::PlatformMoveActorSelf(AActor* Actor, const FVector& Delta, const FRotator& NewRotation,
                                    FCheckResult& Hit) {
  // Nothing is swept, so the caller gets a fresh result with Time 1, meaning no hit.
  Hit = FCheckResult();
  Actor->Location += Delta;
  Actor->Rotation = NewRotation;
  return 1;
}

INT ULevel::PlatformTurnAttachedController(APawn* Pawn, const FRotator& DeltaRotation) {
  if (!Pawn->Controller) return 0;
  // Read before the turn overwrites it: with roll 100 and a delta of 50, this returns 100.
  INT Roll = Pawn->Controller->Rotation.Roll;
  Pawn->Controller->Rotation = Pawn->Controller->Rotation + DeltaRotation;
  return Roll;
}

void ULevel::PlatformMoveAttached(AActor* Attached, const FVector& Delta, const FRotator& NewRotation) {
  FCheckResult Hit;
  // Uses MoveActor rather than PlatformMoveActorSelf, so actors attached to this one move too; the
  // hit result is dropped.
  MoveActor(Attached, Delta, NewRotation, Hit);
}
