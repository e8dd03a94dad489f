// Per-bone hit points of pawns and the hit-point trace: a pawn's collision
// attachment catches hit-point traces for its pawn, which tests the shot
// against its hit points; the trace native keeps the nearest struck pawn
// and tells pawns the shot passed close by.
#pragma once

#include "unreal/engine.h"

// Beside the engine's trace flags: the check is a hit-point trace.
constexpr DWORD TRACE_HitPoints = 0x20000;
// The trace flags of the hit-point trace's walk (0x210BF) and of its line
// of sight (0xDF).
constexpr DWORD TRACE_HitPointWalk = TRACE_ProjTargets | TRACE_HitPoints;
constexpr DWORD TRACE_HitPointSight = TRACE_AllBlocking;
// The native number of HitPointTrace.
constexpr INT NATIVE_HitPointTrace = 999;

// The proxy actor that ordinary traces ignore and that catches hit-point
// traces for its owner, the pawn.
class ENGINE_API AVDCollisionAttachment : public AActor {
  DECLARE_CLASS(AVDCollisionAttachment, AActor, 0, Engine)
 public:
  UBOOL ShouldTrace(AActor* SourceActor, DWORD TraceFlags) override;
  // Hands the shot that struck the attachment at Hit.Location on its way to
  // TraceEnd to the owning pawn's hit points; false without a pawn.
  virtual UBOOL HitPointCheck(FCheckResult& Hit, AActor* SourceActor, FVector TraceEnd, FVector TraceStart,
                              TArray<INT>& HitPoints);
};
