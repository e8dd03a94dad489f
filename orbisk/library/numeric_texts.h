// The texts of the numeric edits: integers in a base from 2 to 16 and
// floating-point numbers, read and written as the edits show them, the
// keys each edit lets through, and the value an empty or special text
// stands for.
#pragma once

#include <cstdint>
#include <string>

#include "vcl/format_settings.h"
#include "vcl/type_info.h"

VCL_ENUM(TVelmarNumEditOption, vneFixLength, vneEmptyAllowed, vneSpecialAllowed);
using TVelmarNumEditOptions = TSet<TVelmarNumEditOption>;

// What an empty or special text stands for: the minimum when the range
// leaves out 0, else 0.
int IntEmptyValue(int minValue, int maxValue);
double FloatEmptyValue(double minValue, double maxValue);

// Trimmed text to value. Empty: valid only with vneEmptyAllowed, the
// special character alone only with vneSpecialAllowed, both giving
// EmptyValue. Otherwise an optional "-" and upper-case digits below Base;
// the first other character, or a value beyond 32 bits, makes the text
// invalid, and Value keeps what the digits before it gave.
bool ParseIntText(const std::wstring& text, int base, TVelmarNumEditOptions options, wchar_t specialChar,
                  int emptyValue, int& value);
// The digits of the absolute value in Base, "-" in front when negative.
std::wstring FormatIntText(int value, int base);
// FormatIntText padded with "0" to MaxLength characters, one fewer when
// the value or the edit's minimum is negative; the "-" before the zeros.
std::wstring FormatFixedIntText(int value, int base, int maxLength, bool minNegative);
// The longer of the formatted minimum and maximum.
int IntMaxLength(int minValue, int maxValue, int base);

// Trimmed text to value with the locale's decimal separator; empty and
// special texts as for integers.
bool ParseFloatText(const std::wstring& text, TVelmarNumEditOptions options, wchar_t specialChar, double emptyValue,
                    double& value, const TFormatSettings& settings = FormatSettings);
// With vneFixLength fixed notation with Digits decimals (15 significant
// digits), else the general format with 15 significant digits.
std::wstring FormatFloatText(double value, bool fixLength, int digits,
                             const TFormatSettings& settings = FormatSettings);

// The key filter of the edits: Key is let through (true) or dropped.
// Control characters but Enter pass; "-" only when the minimum is
// negative; the special character only with vneSpecialAllowed into an
// empty or wholly selected field. The integer edit turns Key into upper
// case first and takes the digits below Base.
struct TVelmarKeyContext {
  bool MinNegative = false;
  bool SpecialAllowed = false;
  wchar_t SpecialChar = L'*';
  bool EmptyOrAllSelected = false;
};
bool IsIntKeyAllowed(wchar_t& key, int base, const TVelmarKeyContext& context);
bool IsFloatKeyAllowed(wchar_t key, wchar_t decimalSeparator, const TVelmarKeyContext& context);
