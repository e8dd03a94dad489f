// The value mappings of the label slide bars: an integer position shown as
// a value through one of twelve modes with a parameter P, the way back
// from a value to a position, and the label text of a position.
#pragma once

#include <climits>
#include <string>

#include "vcl/format_settings.h"
#include "vcl/type_info.h"

VCL_ENUM(TVelmarLabelMode, vlmPos, vlmMul, vlmDiv, vlmShl, vlmShr, vlmBin, vlmInv, vlmLog, vlmExp, vlmSqr, vlmAdd,
         vlmSub);
VCL_ENUM(TVelmarLabelOption, vloVisible, vloPlusMinusZero, vloExplicitSign, vloHint, vloDisableEdit, vloDisableCopy,
         vloDisablePaste, vloFlip, vloRotate);
using TVelmarLabelOptions = TSet<TVelmarLabelOption>;

constexpr double kNoLabelValue = -1e13;
constexpr int kNoLabelPosition = INT_MIN;

// kNoLabelValue when the mode's condition fails.
double LabelValueOf(TVelmarLabelMode mode, double param, int position);
// Rounded to the nearest position (ties to even); kNoLabelPosition when
// the condition fails or the position does not fit 32 bits.
int LabelPositionOf(TVelmarLabelMode mode, double param, double value);
// "***" when the condition fails; "inf." and "undef." where the mode has
// no value; decorated with the plus-minus sign or "+" as the options ask.
std::wstring LabelTextOf(TVelmarLabelMode mode, double param, TVelmarLabelOptions options, int position,
                         const TFormatSettings& settings = FormatSettings);

// A decimal count worked out from a logarithm: 0 when it is not finite or
// below 0, at most 18.
int ClampDecimals(double count);
// Whether the in-place editor of a bar in this mode edits a float, and
// with how many decimals (Min and Max of the bar for vlmInv).
bool LabelEditsFloat(TVelmarLabelMode mode);
int LabelEditDecimals(TVelmarLabelMode mode, double param, int minPosition, int maxPosition);
