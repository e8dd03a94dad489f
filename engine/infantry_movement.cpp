// The game's prone, crawl and whiz hooks in replication reception,
// movement and rotation physics, and its script events.
#include "engine/game_names.h"

namespace {

UBOOL CallBoolEvent(UObject* Object, FName Name) {
  Pawn_eventBool_Parms Parms{0};
  Object->ProcessEvent(Object->FindFunction(Name), &Parms);
  return Parms.ReturnValue != 0;
}

}  // namespace

void APawn::eventHandleWhizSound() { ProcessEvent(FindFunction(ENGINE_HandleWhizSound), nullptr); }

UBOOL APawn::eventIsProneTransitioning() { return CallBoolEvent(this, ENGINE_IsProneTransitioning); }

UBOOL APawn::eventIsTransitioningToProne() { return CallBoolEvent(this, ENGINE_IsTransitioningToProne); }

void APawn::eventPawnWhizzed(FVector Location, INT WhizType) {
  Pawn_eventPawnWhizzed_Parms Parms{Location, WhizType};
  ProcessEvent(FindFunction(ENGINE_PawnWhizzed), &Parms);
}

void AWeapon::eventNotifyCrawlMoving() { ProcessEvent(FindFunction(ENGINE_NotifyCrawlMoving), nullptr); }

void AWeapon::eventNotifyStopCrawlMoving() { ProcessEvent(FindFunction(ENGINE_NotifyStopCrawlMoving), nullptr); }

void APawn::PostNetReceive() {
  guard(APawn::PostNetReceive);
  PlatformPostNetReceiveMovement();
  // The server's velocity is ignored while the pawn dives to prone.
  if (Physics == PHYS_Falling && Velocity != PreNetVelocity && AnimAction == FName(TEXT("DiveToProne")))
    Velocity = PreNetVelocity;
  // Several whizzes between two updates give one call.
  if (SpawnWhizCount != SavedSpawnWhizCount) {
    eventHandleWhizSound();
    SavedSpawnWhizCount = SpawnWhizCount;
  }
  PlatformPostNetReceiveFinish();
  unguard;
}

UBOOL ULevel::MoveActor(AActor* Actor, const FVector& Delta, const FRotator& NewRotation, FCheckResult& Hit,
                        UBOOL, UBOOL, UBOOL, UBOOL) {
  guard(ULevel::MoveActor);
  const FRotator OldRotation = Actor->Rotation;
  if (!PlatformMoveActorSelf(Actor, Delta, NewRotation, Hit)) return 0;
  const FRotator DeltaRotation = Actor->Rotation - OldRotation;
  // The list may change while attached actors move.
  TArray<AActor*> Attached = Actor->Attached;
  for (AActor* Other : Attached) {
    if (!Other || Other->AttachmentBone != NAME_None) continue;
    FRotator OtherRotation = Other->Rotation + DeltaRotation;
    APawn* Pawn = Other->GetAPawn();
    if (Pawn && OtherRotation != Pawn->Rotation) {
      INT ControllerRoll = PlatformTurnAttachedController(Pawn, DeltaRotation);
      // A crawling pawn that aligns to the surface rolls with its base.
      UBOOL bRollsWithBase =
          Pawn->bAlignToSurface && !Pawn->eventIsTransitioningToProne() && Pawn->bIsCrawling;
      if (!bRollsWithBase) {
        OtherRotation.Roll = Pawn->Rotation.Roll;
        if (Pawn->Controller) Pawn->Controller->Rotation.Roll = ControllerRoll;
      }
    }
    PlatformMoveAttached(Other, Delta, OtherRotation);
  }
  return 1;
  unguard;
}

void APawn::physicsRotation(FLOAT DeltaTime) {
  guard(APawn::physicsRotation);
  FRotator NewRotation = Rotation;
  if (PlatformRotatesToDesired()) {
    PlatformTurnYaw(NewRotation, DeltaTime);
    UBOOL bTransitioning = eventIsTransitioningToProne();
    // A crawling pawn that aligns to the surface keeps the ground's pitch.
    if (bTransitioning || !bIsCrawling || !bAlignToSurface || !IsWalkingLike()) PlatformTurnPitch(NewRotation, DeltaTime);
    PlatformTurnController(NewRotation, DeltaTime);
  }
  if (bRollToDesired) {
    PlatformRollToDesired(NewRotation, DeltaTime);
  } else if (bAlignToSurface || (!eventIsTransitioningToProne() && bIsCrawling)) {
    PlatformSlopeRotation(NewRotation, DeltaTime);
  } else {
    PlatformRollRotation(NewRotation, DeltaTime);
  }
  PlatformApplyRotation(NewRotation);
  unguard;
}
