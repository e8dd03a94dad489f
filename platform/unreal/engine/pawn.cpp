/*
 * Holds the steps from which a pawn's rotation tick, trace filter and network reception are put
 * together. The turning steps work in place on a NewRotation passed by reference, and the actor's
 * own Rotation stays as it was until PlatformApplyRotation commits the result. Around a network
 * update, PreNetReceive saves old values before the base class runs.
 */
#include "unreal/engine/pawn.h"

#include "unreal/engine/controller.h"
#include "unreal/engine/level.h"

IMPLEMENT_CLASS(APawn, nullptr)
IMPLEMENT_CLASS(AVehicle, nullptr)

FVector APawn::PreNetVelocity;
FName APawn::PreNetAnimAction;

void APawn::PreNetReceive() {
  // The two saved values are static, one slot shared by all pawns, so they hold for this pawn only
  // until another pawn's PreNetReceive runs.
  PreNetVelocity = Velocity;
  PreNetAnimAction = AnimAction;
  AActor::PreNetReceive();
}

void APawn::PlatformPostNetReceiveMovement() {}

void APawn::PlatformPostNetReceiveFinish() { AActor::PostNetReceive(); }

void AVehicle::PostNetReceive() { APawn::PostNetReceive(); }

UBOOL APawn::PlatformShouldTrace(AActor*, DWORD TraceFlags) {
  if (!(TraceFlags & TRACE_Pawns)) return 0;
  // TRACE_Blocking narrows the test and does not replace TRACE_Pawns: with TRACE_Blocking alone
  // the line above has already refused the pawn.
  if ((TraceFlags & TRACE_Blocking) && !bBlockActors) return 0;
  return 1;
}

UBOOL APawn::IsHumanControlled() const { return Controller && Controller->IsA(APlayerController::StaticClass()); }

FRotator APawn::FindSlopeRotation(const FVector& FloorNormal, const FRotator& NewRotation) const {
  // A surface this close to vertical, or an overhang, gives no usable slope, so the rotation comes
  // back unchanged.
  if (FloorNormal.Z < 0.1f) return NewRotation;
  FVector Forward = FRotator(0, NewRotation.Yaw, 0).Vector();
  // Forward turned a quarter turn in the ground plane; with yaw 0 they are (1,0,0) and (0,1,0).
  FVector Right(-Forward.Y, Forward.X, 0.f);
  // Converts radians to 65536 units per turn and wraps negatives. At yaw 0, the normal (-0.707, 0,
  // 0.707) rises ahead: atan2(0.707, 0.707) is 45 degrees, so the pitch is 8192; the opposite
  // slope gives -8192, stored as 57344.
  auto Angle = [](FLOAT Rise, FLOAT Run) { return appRound(std::atan2(Rise, Run) * 32768.f / PI) & 65535; };
  // The ground rises along a direction D by -(N | D) / N.Z per unit.
  FRotator Result = NewRotation;
  Result.Pitch = Angle(-(FloorNormal | Forward), FloorNormal.Z);
  Result.Roll = Angle(FloorNormal | Right, FloorNormal.Z);
  return Result;
}

UBOOL APawn::PlatformRotatesToDesired() const {
  // IsHumanControlled is true only with a Controller set, which makes the dereference valid.
  return IsHumanControlled() ? Controller->bRotateToDesired : bRotateToDesired;
}

void APawn::PlatformTurnYaw(FRotator& NewRotation, FLOAT DeltaTime) {
  NewRotation.Yaw = appFixedTurn(NewRotation.Yaw, DesiredRotation.Yaw, appRound(RotationRate.Yaw * DeltaTime));
  // This changes the pawn's DesiredRotation itself, so a PlatformTurnPitch that runs afterwards
  // levels the pitch.
  if (!bRollToDesired && (IsWalkingLike() || Physics == PHYS_Falling)) DesiredRotation.Pitch = 0;
}

void APawn::PlatformTurnPitch(FRotator& NewRotation, FLOAT DeltaTime) {
  NewRotation.Pitch =
      appFixedTurn(NewRotation.Pitch, DesiredRotation.Pitch, appRound(RotationRate.Pitch * DeltaTime));
}

void APawn::PlatformTurnController(const FRotator& NewRotation, FLOAT DeltaTime) {
  if (!Controller) return;
  // The yaw is copied at once, while the pitch chases the pawn's new pitch at the pawn's own rate.
  Controller->Rotation.Yaw = NewRotation.Yaw;
  Controller->Rotation.Pitch =
      appFixedTurn(Controller->Rotation.Pitch, NewRotation.Pitch, appRound(RotationRate.Pitch * DeltaTime));
}

void APawn::PlatformRollToDesired(FRotator& NewRotation, FLOAT DeltaTime) {
  NewRotation.Roll = appFixedTurn(NewRotation.Roll, DesiredRotation.Roll, appRound(RotationRate.Roll * DeltaTime));
}

void APawn::PlatformSlopeRotation(FRotator& NewRotation, FLOAT DeltaTime) {
  if (IsWalkingLike()) {
    NewRotation = FindSlopeRotation(Floor, NewRotation);
    return;
  }
  INT Rate = appRound(RotationRate.Yaw * DeltaTime);
  NewRotation.Pitch = appFixedTurn(NewRotation.Pitch, 0, Rate);
  NewRotation.Roll = appFixedTurn(NewRotation.Roll, 0, Rate);
}

void APawn::PlatformRollRotation(FRotator& NewRotation, FLOAT DeltaTime) {
  NewRotation.Roll = appFixedTurn(NewRotation.Roll, 0, appRound(RotationRate.Roll * DeltaTime));
}

void APawn::PlatformApplyRotation(const FRotator& NewRotation) {
  // An unchanged rotation skips the move through the level altogether.
  if (NewRotation == Rotation) return;
  if (XLevel) {
    FCheckResult Hit;
    // A move by a zero vector changes only the rotation; the hit result is not used.
    XLevel->MoveActor(this, FVector(), NewRotation, Hit);
  } else {
    Rotation = NewRotation;
  }
}
