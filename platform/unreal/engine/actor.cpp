/*
 * Gives the platform's plain answers for actors, relevant to every connection and with no
 * replicated properties of their own, plus the trace filter and the owner-chain walk.
 */
#include "unreal/engine/actor.h"

IMPLEMENT_CLASS(AActor, nullptr)
IMPLEMENT_CLASS(AInfo, nullptr)

UBOOL AActor::IsNetRelevantFor(APlayerController*, AActor*, FVector) { return 1; }

INT* AActor::GetOptimizedRepList(BYTE*, FPropertyRetirement*, INT* Ptr, UPackageMap*, UActorChannel*) { return Ptr; }

UBOOL AActor::PlatformShouldTrace(AActor*, DWORD TraceFlags) {
  if (!(TraceFlags & TRACE_Others)) return 0;
  if ((TraceFlags & TRACE_Blocking) && !bBlockActors) return 0;
  // With TRACE_Blocking also set, a projectile target that blocks nothing has already been refused
  // above.
  if ((TraceFlags & TRACE_OnlyProjActor) && !bBlockActors && !bProjTarget) return 0;
  return 1;
}

UBOOL AActor::IsOwnedBy(const AActor* Test) const {
  for (const AActor* Above = this; Above; Above = Above->Owner)
    if (Above == Test) return 1;
  return 0;
}
