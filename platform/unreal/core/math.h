// Vectors, rotators, coordinate frames and boxes, with the few numeric
// helpers the engine uses. Rotator angles are in 65536ths of a full turn.
#pragma once

#include <cmath>

#include "unreal/core/types.h"

#define PI 3.1415926535897932f
#define SMALL_NUMBER 1.e-8f

inline FLOAT appSqrt(FLOAT Value) { return std::sqrt(Value); }
inline FLOAT appAbs(FLOAT Value) { return std::fabs(Value); }
inline INT appRound(FLOAT Value) { return static_cast<INT>(std::lround(Value)); }
inline FLOAT Square(FLOAT Value) { return Value * Value; }
// A uniform random number in [0, 1).
CORE_API FLOAT appFrand();

struct FCoords;

struct CORE_API FVector {
  FLOAT X, Y, Z;

  constexpr FVector() : X(0.f), Y(0.f), Z(0.f) {}
  constexpr FVector(FLOAT InX, FLOAT InY, FLOAT InZ) : X(InX), Y(InY), Z(InZ) {}

  FVector operator+(const FVector& V) const { return FVector(X + V.X, Y + V.Y, Z + V.Z); }
  FVector operator-(const FVector& V) const { return FVector(X - V.X, Y - V.Y, Z - V.Z); }
  FVector operator-() const { return FVector(-X, -Y, -Z); }
  FVector operator*(FLOAT Scale) const { return FVector(X * Scale, Y * Scale, Z * Scale); }
  FVector operator/(FLOAT Scale) const { return FVector(X / Scale, Y / Scale, Z / Scale); }
  FVector& operator+=(const FVector& V) { return *this = *this + V; }
  FVector& operator-=(const FVector& V) { return *this = *this - V; }
  // Dot product.
  FLOAT operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
  // Cross product.
  FVector operator^(const FVector& V) const { return FVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X); }
  UBOOL operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
  UBOOL operator!=(const FVector& V) const { return !(*this == V); }

  FLOAT Size() const { return appSqrt(SizeSquared()); }
  FLOAT SizeSquared() const { return X * X + Y * Y + Z * Z; }
  // The vector scaled to length 1; the zero vector when its squared length
  // is below SMALL_NUMBER.
  FVector SafeNormal() const {
    FLOAT Squared = SizeSquared();
    return Squared < SMALL_NUMBER ? FVector() : *this / appSqrt(Squared);
  }
  // The vector's components along the frame's axes (its origin plays no
  // part): (V | X, V | Y, V | Z).
  FVector TransformVectorBy(const FCoords& Coords) const;
};

struct CORE_API FRotator {
  INT Pitch, Yaw, Roll;

  constexpr FRotator() : Pitch(0), Yaw(0), Roll(0) {}
  constexpr FRotator(INT InPitch, INT InYaw, INT InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}

  FRotator operator+(const FRotator& R) const { return FRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll); }
  FRotator operator-(const FRotator& R) const { return FRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll); }
  UBOOL operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
  UBOOL operator!=(const FRotator& R) const { return !(*this == R); }

  // The rotation's forward direction.
  FVector Vector() const;
};

// Turns the angle Current toward Desired the short way round, by at most
// DeltaRate (all in 65536ths of a turn); the result lies in 0..65535.
CORE_API INT appFixedTurn(INT Current, INT Desired, INT DeltaRate);

// A frame: an origin and three axes.
struct CORE_API FCoords {
  FVector Origin;
  FVector XAxis;
  FVector YAxis;
  FVector ZAxis;

  constexpr FCoords() = default;
  constexpr FCoords(const FVector& InOrigin, const FVector& InX, const FVector& InY, const FVector& InZ)
      : Origin(InOrigin), XAxis(InX), YAxis(InY), ZAxis(InZ) {}

  // The frame after the rotation R: transforming a vector by the result
  // turns it by R first, then transforms it by this frame. So a vector
  // transformed by GMath.UnitCoords * R is the vector turned by R.
  FCoords operator*(const FRotator& R) const;
};

struct CORE_API FBox {
  FVector Min;
  FVector Max;
};

// Constants of the engine's math.
struct CORE_API FGlobalMath {
  FCoords UnitCoords{FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)};
};
CORE_API extern FGlobalMath GMath;
