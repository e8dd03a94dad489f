/*
 * Runs the label functions over tables of mode, parameter and position. One group of tests checks
 * the text shown for a position, another the number behind it and the way back from number to
 * position, and the last the choice of editor and its decimals. Failures are ordinary results
 * here: a marker text, or a constant for no value or no position. The separators are passed in, so
 * the results do not depend on the user's regional settings.
 */
#include "orbisk/library/label_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The decimal separator comes first, then the one between thousands.
const TFormatSettings kEnglish{L'.', L','};

TEST(LabelText, ShowsEachModesValue) {
  struct Case {
    TVelmarLabelMode mode;
    int p;
    double param;
    const wchar_t* text;
  } cases[] = {
      {vlmPos, 7, 1, L"7"},
      {vlmPos, -7, 1, L"-7"},
      {vlmMul, 3, 0.5, L"1.5"},
      {vlmMul, 12345678, 1, L"1.234568E07"},  // general: 7 significant digits
      {vlmMul, 3, 0, L"0"},
      {vlmDiv, 5, 3, L"1.7"},       // decimals trunc(log10 3 + 0.9999) = 1
      {vlmDiv, 5, 1, L"5"},
      {vlmDiv, 12345, 100, L"123.45"},
      {vlmDiv, 5, 0, L"***"},       // a zero divisor
      {vlmDiv, 5, -2, L"-3"},       // log10 of a negative: no decimals
      {vlmShl, 3, 2, L"300"},
      {vlmShl, 3, 12, L"***"},
      {vlmShl, 3, -1, L"***"},
      {vlmShr, 1234567, 2, L"12,345.67"},
      {vlmShr, -5, 1, L"-0.5"},
      {vlmBin, 3, 2, L"16"},
      {vlmBin, 63, 1, L"-9223372036854775808"},  // 64-bit shift
      {vlmBin, 64, 1, L"***"},
      {vlmBin, -1, 1, L"***"},
      {vlmBin, 3, 11, L"***"},
      {vlmInv, 8, 100, L"12.5"},    // decimals trunc(log10(8 / 100) + 2.4999) = 1
      {vlmInv, 0, 100, L"inf."},
      {vlmInv, 1000, 1, L"0.00100"},
      {vlmInv, 8, 0, L"***"},
      {vlmLog, 100, 10, L"2.00"},
      {vlmLog, 0, 10, L"undef."},
      {vlmLog, 100, 1, L"***"},     // ln 1 as divisor
      {vlmLog, 100, 1001, L"***"},
      {vlmExp, 10, 2, L"1,024"},
      {vlmExp, 10, 0.5, L"***"},    // the text needs P of at least 1
      {vlmExp, -1, 2, L"1"},        // 0.5 with no decimals
      {vlmSqr, 50000, 1, L"2500000000"},
      {vlmSqr, -3, 1, L"9"},
      {vlmAdd, 2, 0.5, L"2.5"},
      {vlmSub, 15, 10, L"-5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LabelTextOf(c.mode, c.param, {}, c.p, kEnglish), c.text) << c.mode << " " << c.p << " " << c.param;
  }
}

// The marks follow the computed value, not the position: vlmAdd -2 with 2 is zero and gets the
// plus-minus sign, while vlmBin at position 0 is 1 and gets a plus. With both options set, a zero
// takes the plus-minus sign alone.
TEST(LabelText, DecoratesZeroAndPositiveValues) {
  const std::wstring plusMinus(1, L'\u00B1');  // code 177 of the ANSI code page
  const TVelmarLabelOptions both{vloPlusMinusZero, vloExplicitSign};
  struct Case {
    TVelmarLabelMode mode;
    int p;
    double param;
    TVelmarLabelOptions options;
    std::wstring text;
  } cases[] = {
      {vlmPos, 0, 1, {vloPlusMinusZero}, plusMinus + L"0"},
      {vlmPos, 5, 1, {vloExplicitSign}, L"+5"},
      {vlmPos, 0, 1, {vloExplicitSign}, L"0"},
      {vlmPos, 0, 1, both, plusMinus + L"0"},
      {vlmSub, 15, 10, {vloExplicitSign}, L"-5"},
      {vlmSub, 5, 10, {vloExplicitSign}, L"+5"},
      {vlmSub, 10, 10, both, plusMinus + L"0"},
      {vlmAdd, -2, 2, {vloPlusMinusZero}, plusMinus + L"0"},
      {vlmBin, 0, 1, both, L"+1"},   // never zero, always positive
      {vlmLog, 1, 10, both, plusMinus + L"0.00"},
      {vlmLog, 10, 10, both, L"1.00"},  // never positive
      {vlmInv, 0, 10, both, L"inf."},
      {vlmInv, -2, 10, both, L"-5.0"},
      {vlmSqr, 0, 1, both, plusMinus + L"0"},
      {vlmSqr, -2, 1, {vloExplicitSign}, L"+4"},
      {vlmExp, 0, 2, {vloExplicitSign}, L"+1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LabelTextOf(c.mode, c.param, c.options, c.p, kEnglish), c.text) << c.mode << " " << c.p;
  }
}

TEST(LabelText, UsesTheGivenSeparators) {
  const TFormatSettings german{L',', L'.'};
  EXPECT_EQ(LabelTextOf(vlmShr, 2, {}, 1234567, german), L"12.345,67");
  EXPECT_EQ(LabelTextOf(vlmMul, 0.5, {}, 3, german), L"1,5");
}

// The way back inverts each formula: 300 / 10^2 = 3 for vlmShl, 10^2 = 100 for vlmLog and 10 -
// (-5) = 15 for vlmSub. Values are compared with a small tolerance because quotients and
// logarithms are not exact in binary.
TEST(LabelValue, MapsPositionsAndBack) {
  struct Case {
    TVelmarLabelMode mode;
    double param;
    int p;
    double value;
    int back;  // position of the value
  } cases[] = {
      {vlmPos, 1, 7, 7, 7},
      {vlmMul, 0.5, 3, 1.5, 3},
      {vlmDiv, 4, 10, 2.5, 10},
      {vlmShl, 2, 3, 300, 3},
      {vlmShr, 2, 1234567, 12345.67, 1234567},
      {vlmBin, 2, 3, 16, 3},
      {vlmInv, 100, 8, 12.5, 8},
      {vlmLog, 10, 100, 2, 100},
      {vlmExp, 2, 10, 1024, 10},
      {vlmSqr, 1, 50000, 2500000000.0, 50000},
      {vlmAdd, 0.5, 2, 2.5, 2},
      {vlmSub, 10, 15, -5, 15},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(LabelValueOf(c.mode, c.param, c.p), c.value) << c.mode;
    EXPECT_EQ(LabelPositionOf(c.mode, c.param, c.value), c.back) << c.mode;
  }
}

TEST(LabelValue, FailedConditionsGiveNoValueOrPosition) {
  struct ValueCase {
    TVelmarLabelMode mode;
    double param;
    int p;
  } noValues[] = {
      {vlmDiv, 0, 5},  {vlmShl, 10, 1},  {vlmShr, -1, 1}, {vlmBin, 11, 1}, {vlmBin, 1, 64},
      {vlmInv, 10, 0}, {vlmInv, 0, 5},   {vlmLog, 10, 0}, {vlmLog, 1, 5},  {vlmExp, 0, 3},
      {vlmExp, 1001, 1},
  };
  for (const ValueCase& c : noValues) EXPECT_EQ(LabelValueOf(c.mode, c.param, c.p), kNoLabelValue) << c.mode;
  // These have no usable inverse: a parameter of 0 or 1 would divide by zero or by ln 1, a
  // negative value has no real root or logarithm, and 3e9 lies beyond the 32-bit range of a
  // position.
  struct PositionCase {
    TVelmarLabelMode mode;
    double param;
    double value;
  } noPositions[] = {
      {vlmMul, 0, 5},      {vlmInv, 10, 0},  {vlmExp, 1, 5},     {vlmExp, 2, -1},  {vlmBin, 0, 4},
      {vlmSqr, 1, -4},     {vlmPos, 1, 3e9}, {vlmPos, 1, -3e9},  {vlmShl, 12, 5},  {vlmPos, 1, NAN},
  };
  for (const PositionCase& c : noPositions) {
    EXPECT_EQ(LabelPositionOf(c.mode, c.param, c.value), kNoLabelPosition) << c.mode << " " << c.value;
  }
  // Ties go to the even position.
  EXPECT_EQ(LabelPositionOf(vlmPos, 1, 2.5), 2);
  // Together with 2.5 giving 2, this rules out both truncation and rounding halves up. The label
  // text rounds halves differently, away from zero.
  EXPECT_EQ(LabelPositionOf(vlmPos, 1, 3.5), 4);
  EXPECT_EQ(LabelPositionOf(vlmPos, 1, -2.5), -2);
}

TEST(LabelEdit, ChoosesTheFloatEditorAndItsDecimals) {
  EXPECT_FALSE(LabelEditsFloat(vlmPos));
  EXPECT_FALSE(LabelEditsFloat(vlmShl));
  EXPECT_TRUE(LabelEditsFloat(vlmShr));
  // The decimals follow from the parameter, and for vlmInv also from the end of the range farthest
  // from zero: with -800 to 8 and 100 they are trunc(log10(800 / 100) + 2.4999) = 3. For vlmDiv,
  // 1e30 would ask for 30 decimals and is held at 18.
  struct Case {
    TVelmarLabelMode mode;
    double param;
    int minPosition, maxPosition;
    int decimals;
  } cases[] = {
      {vlmDiv, 3, 0, 100, 1},     {vlmDiv, 1000, 0, 100, 3},  {vlmDiv, 0, 0, 100, 0},  {vlmDiv, 1e30, 0, 1, 18},
      {vlmShr, 2.7, 0, 100, 2},   {vlmInv, 100, 0, 8, 1},     {vlmInv, 100, -800, 8, 3}, {vlmLog, 10, 1, 100, 2},
      {vlmExp, 2, 0, 10, 0},      {vlmPos, 1, 0, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LabelEditDecimals(c.mode, c.param, c.minPosition, c.maxPosition), c.decimals) << c.mode << " " << c.param;
  }
  EXPECT_EQ(ClampDecimals(-0.5), 0);
  // Infinity has no defined conversion to int in C++, so it gets 0 and not the upper limit of 18.
  EXPECT_EQ(ClampDecimals(INFINITY), 0);
  EXPECT_EQ(ClampDecimals(25), 18);
  EXPECT_EQ(ClampDecimals(2.9), 2);
}

}  // namespace
