/*
 * Writes doubles as text with chosen separators and reads such text back. A value is first
 * expanded into decimal digits and rounded on those digits, so a carry such as 9.99 to 10 is
 * settled before any character is written. The fixed layout hands numbers whose integer part
 * exceeds the precision to the general one. Reading brings the text to a point as its separator
 * and then parses it.
 */
#include "vcl/float_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "vcl/text_utils.h"

namespace {

// A value as decimal digits: 0.d1d2d3... * 10^Exponent; no digits for 0.
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  // Place of the decimal point counted from the first digit: 3 for 123.45, -1 for 0.05.
  int Exponent = 0;
};

// The absolute value's decimal expansion, long enough to round from.
TDecimal Expand(double value) {
  TDecimal d;
  d.Negative = std::signbit(value);
  value = std::fabs(value);
  if (value == 0) return d;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.35e", value);
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.Digits += *p;
  }
  // The printed form has one digit before the point and this one has none, hence one more: 1500
  // prints as 1.5e+03 and gets 4.
  d.Exponent = std::atoi(p + 1) + 1;
  return d;
}

// Keeps Count significant digits (none or fewer: the value rounds to zero
// or to one unit of the first dropped place), half away from zero, and
// drops trailing zeros.
void RoundTo(TDecimal& d, int count) {
  if (d.Digits.empty()) return;
  if (count < 0) {
    d.Digits.clear();
  } else if (count < static_cast<int>(d.Digits.size())) {
    // With count 0 the first digit decides alone: 0.05 at one decimal has Exponent -1, its 5
    // rounds up, and the inserted 1 with Exponent 0 reads 0.1.
    const bool up = d.Digits[count] >= '5';
    d.Digits.resize(count);
    if (up) {
      int i = count - 1;
      while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
      if (i >= 0) {
        ++d.Digits[i];
      } else {
        // Every kept digit was a nine: 9.99 at two digits becomes 00, then 100 with Exponent 2,
        // which is 10.
        d.Digits.insert(d.Digits.begin(), '1');
        ++d.Exponent;
      }
    }
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
}

std::wstring General(double value, int precision, int exponentDigits, wchar_t decimalSeparator) {
  TDecimal d = Expand(value);
  RoundTo(d, precision);
  if (d.Digits.empty()) return L"0";
  std::wstring text = d.Negative ? L"-" : L"";
  const int count = static_cast<int>(d.Digits.size());
  // Judged after rounding, which may have raised Exponent. 0.00001234 has Exponent -4 and stays
  // fixed; 0.000001 has -5 and goes scientific.
  if (d.Exponent <= precision && d.Exponent >= -4) {
    if (d.Exponent <= 0) {
      text += L'0';
      text += decimalSeparator;
      text.append(-d.Exponent, L'0');
      text.append(d.Digits.begin(), d.Digits.end());
    } else {
      // Digits 15 with Exponent 4 are padded to 1500; the loop ends before the separator's place,
      // so none is written.
      for (int i = 0; i < std::max(count, d.Exponent); ++i) {
        if (i == d.Exponent) text += decimalSeparator;
        text += i < count ? static_cast<wchar_t>(d.Digits[i]) : L'0';
      }
    }
    return text;
  }
  text += static_cast<wchar_t>(d.Digits[0]);
  if (count > 1) {
    text += decimalSeparator;
    text.append(d.Digits.begin() + 1, d.Digits.end());
  }
  text += L'E';
  int exponent = d.Exponent - 1;
  if (exponent < 0) {
    text += L'-';
    exponent = -exponent;
  }
  std::wstring digits = std::to_wstring(exponent);
  if (static_cast<int>(digits.size()) < exponentDigits) digits.insert(0, exponentDigits - digits.size(), L'0');
  return text + digits;
}

std::wstring Fixed(double value, int precision, int decimals, wchar_t decimalSeparator, wchar_t thousandSeparator) {
  TDecimal d = Expand(value);
  if (d.Exponent > precision) return General(value, precision, 0, decimalSeparator);
  // The digits down to the last decimal, capped by the precision: 123.456 at two decimals keeps 3
  // + 2 digits, 12346.
  RoundTo(d, std::min(precision, d.Exponent + decimals));
  const int count = static_cast<int>(d.Digits.size());
  auto digitAt = [&](int place) {  // place 0 is the first digit left of the point
    const int i = d.Exponent - 1 - place;
    return i >= 0 && i < count ? static_cast<wchar_t>(d.Digits[i]) : L'0';
  };
  std::wstring text;
  // A value rounded away to nothing loses its sign: -0.001 at two decimals is 0.00.
  if (d.Negative && !d.Digits.empty()) text += L'-';
  const int integerDigits = std::max(d.Exponent, 1);
  for (int place = integerDigits - 1; place >= 0; --place) {
    text += digitAt(place);
    if (thousandSeparator && place > 0 && place % 3 == 0) text += thousandSeparator;
  }
  if (decimals > 0) {
    text += decimalSeparator;
    for (int place = -1; place >= -decimals; --place) text += digitAt(place);
  }
  return text;
}

}  // namespace

std::wstring FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                         const TFormatSettings& settings) {
  const wchar_t decimalSeparator = settings.DecimalSeparator, thousandSeparator = settings.ThousandSeparator;
  // NaN and the infinities have no decimal digits to expand, so they leave first.
  if (std::isnan(value)) return L"NAN";
  if (std::isinf(value)) return value > 0 ? L"INF" : L"-INF";
  precision = std::clamp(precision, 2, 18);
  switch (format) {
    case ffGeneral:
      return General(value, precision, std::clamp(digits, 0, 4), decimalSeparator);
    case ffFixed:
      return Fixed(value, precision, std::clamp(digits, 0, 18), decimalSeparator, 0);
    case ffNumber:
      return Fixed(value, precision, std::clamp(digits, 0, 18), decimalSeparator, thousandSeparator);
  }
  return {};
}

bool TextToFloat(const std::wstring& text, double& value, const TFormatSettings& settings) {
  const wchar_t decimalSeparator = settings.DecimalSeparator;
  std::string narrow;
  for (wchar_t c : Trim(text)) {
    if (c == decimalSeparator) {
      narrow += '.';
    } else if (c == L'.' || c > 0x7F) {
      // A point that is not the chosen separator is refused, so 1.5 fails where a comma separates;
      // characters beyond ASCII would not survive the cast below.
      return false;
    } else {
      narrow += static_cast<char>(c);
    }
  }
  return TryStrToFloat(narrow, value);
}
