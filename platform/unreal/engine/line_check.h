// Line checks: what a segment (swept by an extent) runs into, among the
// colliding actors' cylinders and the level's walls, each actor asked
// first whether the check tests it.
#pragma once

#include "unreal/engine/actor.h"

// One thing a line check ran into; multi-line checks link them nearest
// first.
struct ENGINE_API FCheckResult {
  FCheckResult* Next = nullptr;
  // The actor hit; the level's information actor for a wall.
  AActor* Actor = nullptr;
  FVector Location;
  FVector Normal;
  UObject* Primitive = nullptr;
  // How far along the segment, from 0 at its start to 1 at its end (1: no
  // hit).
  FLOAT Time = 1.f;
  INT Item = INDEX_NONE;
  UMaterial* Material = nullptr;

  FCheckResult* GetNext() const { return Next; }
};

// Where the segment from Start by Delta first enters the upright cylinder
// around Centre, as a time in [0, 1] with the normal there; false when it
// misses or starts inside.
ENGINE_API UBOOL appLineCylinderCheck(const FVector& Start, const FVector& Delta, const FVector& Centre, FLOAT Radius,
                                      FLOAT HalfHeight, FLOAT& Time, FVector& Normal);
// The same for a box.
ENGINE_API UBOOL appLineBoxCheck(const FVector& Start, const FVector& Delta, const FBox& Box, FLOAT& Time,
                                 FVector& Normal);
