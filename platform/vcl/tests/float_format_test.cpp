/*
 * Checks number formatting in the general, fixed and number forms, and the reading of text back
 * into a number. Separators are passed in with each call, so the global settings play no part.
 */
#include "vcl/float_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const TFormatSettings kDot{L'.', L','};

TEST(FloatToStrF, GeneralTakesTheShorterNotation) {
  // The exponent form sets in when the integer digits exceed the precision, as with 12345678 at 7,
  // or when the value is too small: 0.00001234 stays plain, 0.000001234 does not. 0.1 + 0.2
  // becomes 0.3 because its error lies beyond 15 digits.
  struct Case {
    double value;
    int precision, digits;
    const wchar_t* text;
  } cases[] = {
      {0, 7, 2, L"0"},
      {1.5, 7, 2, L"1.5"},
      {-5, 7, 2, L"-5"},
      {1234567, 7, 2, L"1234567"},
      {12345678, 7, 2, L"1.234568E07"},
      {0.0001, 7, 2, L"0.0001"},
      {0.00001234, 7, 2, L"0.00001234"},
      {0.000001234, 7, 2, L"1.234E-06"},
      {0.1 + 0.2, 15, 0, L"0.3"},
      {1e20, 15, 0, L"1E20"},
      {9.9999999, 7, 0, L"10"},  // rounding carries into a new digit
      {2.5, 1, 0, L"2.5"},       // precision is at least 2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStrF(c.value, ffGeneral, c.precision, c.digits, kDot), c.text) << c.value;
  }
  EXPECT_EQ(FloatToStrF(1.5, ffGeneral, 7, 0, {L',', L'.'}), L"1,5");
}

TEST(FloatToStrF, FixedAndNumberRoundHalfAwayFromZero) {
  // 0.125 and 2.5 are exact in binary and so true ties; rounding half to even would give 0.12 and
  // 2.
  struct Case {
    double value;
    TFloatFormat format;
    int digits;
    const wchar_t* text;
  } cases[] = {
      {0.125, ffFixed, 2, L"0.13"},
      {-0.125, ffFixed, 2, L"-0.13"},
      {2.5, ffFixed, 0, L"3"},
      {-0.004, ffFixed, 2, L"0.00"},  // no sign on zero
      {0.006, ffFixed, 2, L"0.01"},
      {999.996, ffNumber, 2, L"1,000.00"},
      {1234567.891, ffNumber, 1, L"1,234,567.9"},
      {-1234.5, ffNumber, 0, L"-1,235"},
      {12.3, ffFixed, 4, L"12.3000"},
      {123, ffNumber, 0, L"123"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStrF(c.value, c.format, 15, c.digits, kDot), c.text) << c.value;
  // More integer digits than the precision: the general form.
  EXPECT_EQ(FloatToStrF(1e21, ffNumber, 16, 0, kDot), L"1E21");
  // Digits past the precision are zeros.
  EXPECT_EQ(FloatToStrF(123456789.123, ffFixed, 10, 3, kDot), L"123456789.100");
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 1, {L',', L'.'}), L"1.234,5");
  EXPECT_EQ(FloatToStrF(NAN, ffFixed, 15, 2, kDot), L"NAN");
  EXPECT_EQ(FloatToStrF(-INFINITY, ffGeneral, 15, 2, kDot), L"-INF");
}

TEST(TextToFloat, ReadsTheGivenDecimalSeparator) {
  struct Case {
    const wchar_t* text;
    wchar_t separator;
    bool ok;
    double value;
  } cases[] = {
      {L"12.5", L'.', true, 12.5}, {L" -3 ", L'.', true, -3},  {L"1e3", L'.', true, 1000},
      {L"12,5", L',', true, 12.5}, {L"12.5", L',', false, 0},  {L"12a", L'.', false, 0},
      {L"", L'.', false, 0},       {L".", L'.', false, 0},     {L"1.2.3", L'.', false, 0},
      {L"\u0661", L'.', false, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(TextToFloat(c.text, value, {c.separator, L' '}), c.ok) << c.text;
    // The value is compared only where reading succeeds; nothing is expected of it after a
    // failure.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
