/*
 * Converts between numbers and field texts without any state of its own; everything needed comes
 * in as parameters. Both parsers trim, settle empty and special texts first and only then read
 * digits. Integer parsing, formatting and key filtering share one digit table, so they agree on
 * upper-case digits.
 */
#include "orbisk/library/numeric_texts.h"

#include <cstdlib>

#include "vcl/float_format.h"
#include "vcl/text_utils.h"

namespace {

// The position of a digit is its value; a base above 16 would run past the table.
const wchar_t kDigits[] = L"0123456789ABCDEF";

int DigitValue(wchar_t c, int base) {
  for (int i = 0; i < base; ++i) {
    if (kDigits[i] == c) return i;
  }
  return -1;
}

// Empty and special texts; true when Text is one of them (Valid tells
// whether the options allow it).
bool ParseEmptyOrSpecial(const std::wstring& text, TVelmarNumEditOptions options, wchar_t specialChar, bool& valid) {
  if (text.empty()) {
    valid = options.Contains(vneEmptyAllowed);
    return true;
  }
  if (text.size() == 1 && text[0] == specialChar) {
    valid = options.Contains(vneSpecialAllowed);
    return true;
  }
  return false;
}

// Lets through keys such as Backspace (8) and Ctrl+C (3), but not Enter (13).
bool IsControlKey(wchar_t key) { return key < 32 && key != 13; }

}  // namespace

// A range of 5..20 gives 5 and -20..-5 gives -20; a range that includes 0 gives 0.
int IntEmptyValue(int minValue, int maxValue) { return minValue > 0 || maxValue < 0 ? minValue : 0; }

double FloatEmptyValue(double minValue, double maxValue) {
  return minValue > 0 || maxValue < 0 ? minValue : 0.0;
}

bool ParseIntText(const std::wstring& raw, int base, TVelmarNumEditOptions options, wchar_t specialChar,
                  int emptyValue, int& value) {
  const std::wstring text = Trim(raw);
  bool valid = false;
  if (ParseEmptyOrSpecial(text, options, specialChar, valid)) {
    value = emptyValue;
    return valid;
  }
  size_t i = 0;
  const bool negative = text[0] == L'-';
  if (negative) ++i;
  // The negative side reaches one further, so "-2147483648" is accepted and "2147483648" is not.
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t magnitude = 0;
  valid = true;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    // Checked in 64 bits before the digit is taken, so magnitude never exceeds limit. For
    // "2147483648" the result is false and value keeps 214748364.
    if (digit < 0 || magnitude * base + digit > limit) {
      valid = false;
      break;
    }
    magnitude = magnitude * base + digit;
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return valid;
}

std::wstring FormatIntText(int value, int base) {
  // Negating as unsigned also works for the smallest int, whose absolute value does not fit an
  // int.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  std::wstring digits;
  // Runs at least once, so 0 gives "0".
  do {
    digits.insert(digits.begin(), kDigits[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  return value < 0 ? L"-" + digits : digits;
}

std::wstring FormatFixedIntText(int value, int base, int maxLength, bool minNegative) {
  std::wstring digits = FormatIntText(value, base);
  const bool negative = value < 0;
  if (negative) digits.erase(0, 1);
  // One place is kept for the sign even on positive values, so digits line up: with maxLength 4
  // and a negative minimum, 7 gives "007" and -7 gives "-007".
  const int width = maxLength - (negative || minNegative ? 1 : 0);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), L'0');
  return negative ? L"-" + digits : digits;
}

int IntMaxLength(int minValue, int maxValue, int base) {
  const size_t a = FormatIntText(minValue, base).size(), b = FormatIntText(maxValue, base).size();
  return static_cast<int>(a > b ? a : b);
}

bool ParseFloatText(const std::wstring& raw, TVelmarNumEditOptions options, wchar_t specialChar, double emptyValue,
                    double& value, const TFormatSettings& settings) {
  const std::wstring text = Trim(raw);
  bool valid = false;
  if (ParseEmptyOrSpecial(text, options, specialChar, valid)) {
    value = emptyValue;
    return valid;
  }
  double parsed = 0;
  // On failure value keeps what the caller had in it.
  if (!TextToFloat(text, parsed, settings)) return false;
  value = parsed;
  return true;
}

std::wstring FormatFloatText(double value, bool fixLength, int digits, const TFormatSettings& settings) {
  return fixLength ? FloatToStrF(value, ffFixed, 15, digits, settings) : FloatToStrF(value, ffGeneral, 15, 0, settings);
}

bool IsIntKeyAllowed(wchar_t& key, int base, const TVelmarKeyContext& context) {
  // The caller's key itself changes, so a typed "f" enters a base 16 field as "F", the only form
  // DigitValue knows.
  if (key >= L'a' && key <= L'z') key = static_cast<wchar_t>(key - L'a' + L'A');
  if (DigitValue(key, base) >= 0) return true;
  if (key == L'-') return context.MinNegative;
  if (IsControlKey(key)) return true;
  return context.SpecialAllowed && key == context.SpecialChar && context.EmptyOrAllSelected;
}

bool IsFloatKeyAllowed(wchar_t key, wchar_t decimalSeparator, const TVelmarKeyContext& context) {
  if ((key >= L'0' && key <= L'9') || key == decimalSeparator) return true;
  if (key == L'-') return context.MinNegative;
  if (IsControlKey(key)) return true;
  return context.SpecialAllowed && key == context.SpecialChar && context.EmptyOrAllSelected;
}
