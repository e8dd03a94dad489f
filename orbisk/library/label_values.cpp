/*
 * Converts between an integer position and the value a label shows for it, using a formula chosen
 * by mode and one parameter. LabelValueOf computes the value, LabelPositionOf goes back from a
 * value to the nearest position, and LabelTextOf formats the value with optional signs. The last
 * two functions tell an editor which number type and how many decimals to use. No state is kept;
 * input outside a formula's range gives kNoLabelValue, kNoLabelPosition or the text "***".
 */
#include "orbisk/library/label_values.h"

#include <windows.h>

#include <cmath>
#include <cstdint>

#include "vcl/float_format.h"

namespace {

const double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Casting a non-finite or oversized double to an integer is undefined in C++, so these become
// INT64_MIN, which fails the range checks of the callers.
int64_t TruncParam(double param) {
  if (!std::isfinite(param) || std::fabs(param) > 9e18) return INT64_MIN;
  return static_cast<int64_t>(param);
}

// The parameter is the exponent, cut to an integer: 3.7 gives 1000. On false, power stays unset
// and must not be read.
bool TenthPower(double param, double& power) {
  const int64_t n = TruncParam(param);
  if (n < 0 || n > 9) return false;
  power = kPowersOfTen[n];
  return true;
}

// Round to the nearest integer, ties to the even one.
double RoundEven(double v) { return std::nearbyint(v); }

// Ties go to the even number under the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
// range is checked before the cast, which would be undefined outside it.
int ToPosition(double v) {
  if (!std::isfinite(v)) return kNoLabelPosition;
  const double r = RoundEven(v);
  if (r < INT32_MIN || r > INT32_MAX) return kNoLabelPosition;
  return static_cast<int>(r);
}

// Computes n times 2 to the position: 3 at position 4 gives 48. With valueCondition the upper
// limit applies to the uncut parameter, so 10.5 is refused; otherwise it counts as 10. The shift
// is unsigned because high positions can reach the sign bit.
bool BinaryShift(double param, int position, bool valueCondition, int64_t& result) {
  const int64_t n = TruncParam(param);
  if (valueCondition ? (n < 0 || param > 10) : (n < 0 || n > 10)) return false;
  if (position < 0 || position > 63) return false;
  result = static_cast<int64_t>(static_cast<uint64_t>(n) << position);
  return true;
}

std::wstring General(double v, const TFormatSettings& s) { return FloatToStrF(v, ffGeneral, 7, 2, s); }

std::wstring Number(double v, int decimals, const TFormatSettings& s) {
  if (!std::isfinite(v)) return L"***";
  return FloatToStrF(v, ffNumber, 16, decimals, s);
}

std::wstring PlusMinusSign() {
  // Byte 177 is the plus-minus sign in code page 1252; the system's ANSI code page decides which
  // character results.
  const char code = static_cast<char>(177);
  wchar_t wide = 0;
  MultiByteToWideChar(CP_ACP, 0, &code, 1, &wide, 1);
  return std::wstring(1, wide);
}

}  // namespace

// Also absorbs logarithms of zero or negative parameters, which arrive as minus infinity or NaN
// and give 0. Fractions are cut, so 2.9999 gives 2.
int ClampDecimals(double count) {
  if (!std::isfinite(count) || count < 0) return 0;
  if (count > 18) return 18;
  return static_cast<int>(count);
}

double LabelValueOf(TVelmarLabelMode mode, double param, int p) {
  double power;
  int64_t shifted;
  switch (mode) {
    case vlmPos:
      return p;
    case vlmMul:
      return p * param;
    case vlmDiv:
      return param == 0 ? kNoLabelValue : p / param;
    case vlmShl:
      return TenthPower(param, power) ? RoundEven(p * power) : kNoLabelValue;
    case vlmShr:
      return TenthPower(param, power) ? p / power : kNoLabelValue;
    case vlmBin:
      return BinaryShift(param, p, true, shifted) ? static_cast<double>(shifted) : kNoLabelValue;
    case vlmInv:
      return param > 0 && param <= 1000000 && p != 0 ? param / p : kNoLabelValue;
    case vlmLog:
      // Base 1 is excluded because its logarithm, the divisor, is 0.
      return param > 0 && param <= 1000 && param != 1 && p > 0 ? std::log(p) / std::log(param) : kNoLabelValue;
    case vlmExp:
      return param > 0 && param <= 1000 ? std::pow(param, p) : kNoLabelValue;
    case vlmSqr:
      // Multiplied in 64 bits, since the square of 46341 no longer fits in 32.
      return static_cast<double>(int64_t{p} * p);
    case vlmAdd:
      return p + param;
    case vlmSub:
      return param - p;
  }
  return kNoLabelValue;
}

int LabelPositionOf(TVelmarLabelMode mode, double param, double v) {
  double power;
  const int64_t n = TruncParam(param);
  switch (mode) {
    case vlmPos:
      return ToPosition(v);
    case vlmMul:
      return param == 0 ? kNoLabelPosition : ToPosition(v / param);
    case vlmDiv:
      return ToPosition(v * param);
    case vlmShl:
      return TenthPower(param, power) ? ToPosition(v / power) : kNoLabelPosition;
    case vlmShr:
      return TenthPower(param, power) ? ToPosition(v * power) : kNoLabelPosition;
    case vlmBin:
      // Undoes the shift: value 48 with n 3 gives log2(16), position 4. A negative quotient
      // becomes NaN, which ToPosition turns into kNoLabelPosition.
      return n > 0 && n <= 10 ? ToPosition(std::log(v / n) / std::log(2.0)) : kNoLabelPosition;
    case vlmInv:
      return param > 0 && param <= 1000000 && v != 0 ? ToPosition(param / v) : kNoLabelPosition;
    case vlmLog:
      return param > 0 && param <= 1000 ? ToPosition(std::pow(param, v)) : kNoLabelPosition;
    case vlmExp:
      return param > 0 && param <= 1000 && param != 1 ? ToPosition(std::log(v) / std::log(param)) : kNoLabelPosition;
    case vlmSqr:
      // The root is never negative, so position -5, shown as 25, comes back as 5.
      return ToPosition(std::sqrt(v));
    case vlmAdd:
      return ToPosition(v - param);
    case vlmSub:
      return ToPosition(param - v);
  }
  return kNoLabelPosition;
}

std::wstring LabelTextOf(TVelmarLabelMode mode, double param, TVelmarLabelOptions options, int p,
                         const TFormatSettings& separators) {
  std::wstring text = L"***";
  // These flags choose the sign prefix at the end. They start from the position, and modes whose
  // value has a different sign or zero point override them.
  bool zero = p == 0, positive = p > 0;
  double power;
  int64_t shifted;
  switch (mode) {
    case vlmPos:
      text = std::to_wstring(p);
      break;
    case vlmMul:
      text = General(p * param, separators);
      break;
    case vlmDiv:
      // Adding 0.9999 before cutting rounds the logarithm up: divisor 10 gives 1 decimal, 25 and
      // 100 give 2.
      if (param != 0) text = Number(p / param, ClampDecimals(std::log10(param) + 0.9999), separators);
      break;
    case vlmShl:
      if (TenthPower(param, power)) text = std::to_wstring(static_cast<int64_t>(RoundEven(power * p)));
      break;
    case vlmShr:
      if (TenthPower(param, power)) text = Number(p / power, static_cast<int>(TruncParam(param)), separators);
      break;
    case vlmBin:
      zero = false;
      positive = true;
      if (BinaryShift(param, p, false, shifted)) text = std::to_wstring(shifted);
      break;
    case vlmInv:
      zero = false;
      if (param > 0 && param <= 1000000) {
        // Small results get more decimals: with parameter 1000, position 50 shows 20 with 1
        // decimal and position 2000 shows 0.5 with 2.
        text = p == 0 ? L"inf."
                      : Number(param / p, ClampDecimals(std::log10(std::fabs(static_cast<double>(p)) / param) + 2.4999),
                               separators);
      }
      break;
    case vlmLog:
      // The logarithm is zero at position 1, not at 0.
      zero = p == 1;
      positive = false;
      if (param > 0 && param <= 1000) {
        if (p <= 0) {
          text = L"undef.";
        } else if (param != 1) {
          text = Number(std::log(p) / std::log(param), 2, separators);
        }
      }
      break;
    case vlmExp:
      zero = false;
      positive = true;
      if (param >= 1 && param <= 1000) text = Number(std::pow(param, p), 0, separators);
      break;
    case vlmSqr:
      positive = true;
      text = std::to_wstring(int64_t{p} * p);
      break;
    case vlmAdd:
      zero = p + param == 0;
      positive = p + param > 0;
      text = General(p + param, separators);
      break;
    case vlmSub:
      zero = param - p == 0;
      positive = param - p > 0;
      text = General(param - p, separators);
      break;
  }
  // Zero is tested first because vlmSqr sets both flags at position 0, where the plus-minus sign
  // has to win over the plus.
  if (zero && options.Contains(vloPlusMinusZero)) return PlusMinusSign() + text;
  if (positive && options.Contains(vloExplicitSign)) return L"+" + text;
  return text;
}

bool LabelEditsFloat(TVelmarLabelMode mode) {
  return mode == vlmDiv || mode == vlmShr || mode == vlmInv || mode == vlmLog || mode == vlmExp;
}

// Follows the decimals of LabelTextOf, but with one count for the whole range. For vlmInv the
// position farthest from zero decides, as it gives the smallest result: -50 to 200 with parameter
// 1000 uses 200 and gives 1 decimal.
int LabelEditDecimals(TVelmarLabelMode mode, double param, int minPosition, int maxPosition) {
  switch (mode) {
    case vlmDiv:
      return ClampDecimals(std::log10(param) + 0.9999);
    case vlmShr:
      return ClampDecimals(std::trunc(param));
    case vlmInv: {
      const double m = std::fmax(std::fabs(static_cast<double>(minPosition)), std::fabs(static_cast<double>(maxPosition)));
      return ClampDecimals(std::log10(m / param) + 2.4999);
    }
    case vlmLog:
      return 2;
    default:
      return 0;
  }
}
