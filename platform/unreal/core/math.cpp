/*
 * Implements angle, direction and frame arithmetic. FRotator::Vector and FCoords::operator* both
 * take their axes from RotationAxes, which converts angles with AngleRadians, so the sign
 * conventions of a rotation live in that one place.
 */
#include "unreal/core/math.h"

#include <cstdlib>

FGlobalMath GMath;

// The divisor is one above the largest rand value, which keeps 1 out of the range.
FLOAT appFrand() { return static_cast<FLOAT>(std::rand()) / (static_cast<FLOAT>(RAND_MAX) + 1.f); }

FVector FVector::TransformVectorBy(const FCoords& Coords) const {
  return FVector(*this | Coords.XAxis, *this | Coords.YAxis, *this | Coords.ZAxis);
}

namespace {

// The mask folds the angle into one turn first: -16384 becomes 49152, three quarters of a turn.
FLOAT AngleRadians(INT Angle) { return static_cast<FLOAT>(Angle & 65535) * (2.f * PI / 65536.f); }

// The world directions of the rotation's own axes: forward, right, up.
void RotationAxes(const FRotator& R, FVector& X, FVector& Y, FVector& Z) {
  FLOAT SP = std::sin(AngleRadians(R.Pitch)), CP = std::cos(AngleRadians(R.Pitch));
  FLOAT SY = std::sin(AngleRadians(R.Yaw)), CY = std::cos(AngleRadians(R.Yaw));
  FLOAT SR = std::sin(AngleRadians(R.Roll)), CR = std::cos(AngleRadians(R.Roll));
  X = FVector(CP * CY, CP * SY, SP);
  Y = FVector(SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP);
  Z = FVector(-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP);
}

}  // namespace

FVector FRotator::Vector() const {
  FVector X, Y, Z;
  RotationAxes(*this, X, Y, Z);
  return X;
}

INT appFixedTurn(INT Current, INT Desired, INT DeltaRate) {
  Current &= 65535;
  Desired &= 65535;
  if (DeltaRate <= 0) return Current;
  INT Difference = Desired - Current;
  // 65000 toward 500 gives -64500, folded to 1036; a rate of 1000 clamps it, and 66000 wraps to
  // 464. At exactly half a turn the sign of the raw difference decides the direction.
  if (Difference > 32768) Difference -= 65536;
  if (Difference < -32768) Difference += 65536;
  if (Difference > DeltaRate) Difference = DeltaRate;
  if (Difference < -DeltaRate) Difference = -DeltaRate;
  return (Current + Difference) & 65535;
}

FCoords FCoords::operator*(const FRotator& R) const {
  FVector X, Y, Z;
  RotationAxes(R, X, Y, Z);
  // Each new axis holds this frame's axis turned back into the rotation's
  // frame, so that transforming by it rotates first.
  auto Turned = [&](const FVector& Axis) { return FVector(Axis | X, Axis | Y, Axis | Z); };
  return FCoords(Origin, Turned(XAxis), Turned(YAxis), Turned(ZAxis));
}
