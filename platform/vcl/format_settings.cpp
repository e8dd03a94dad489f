#include "vcl/format_settings.h"

#include <windows.h>

#include <cmath>
#include <cstdio>

TFormatSettings GetLocaleFormatSettings() {
  TFormatSettings settings;
  wchar_t buffer[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) > 1) settings.DecimalSeparator = buffer[0];
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buffer, 8) > 1) settings.ThousandSeparator = buffer[0];
  return settings;
}

TFormatSettings FormatSettings = GetLocaleFormatSettings();

std::wstring FormatNumber(double value, int decimals, const TFormatSettings& settings) {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  bool negative = value < 0;
  double scaled = std::fabs(value) * std::pow(10.0, decimals);
  // Half away from zero, with a little room for the binary error of the
  // scaling (2.675 is 2.67499999... in binary).
  double rounded = std::floor(scaled + 0.5 + scaled * 1e-15);
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.0f", rounded);
  std::string all = digits;
  if (static_cast<int>(all.size()) <= decimals) all.insert(0, static_cast<size_t>(decimals) + 1 - all.size(), '0');
  std::string whole = all.substr(0, all.size() - static_cast<size_t>(decimals));
  std::string fraction = all.substr(all.size() - static_cast<size_t>(decimals));
  std::wstring text;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0 && settings.ThousandSeparator) text += settings.ThousandSeparator;
    text += static_cast<wchar_t>(whole[i]);
  }
  if (decimals > 0) {
    text += settings.DecimalSeparator;
    for (char c : fraction) text += static_cast<wchar_t>(c);
  }
  bool zero = rounded == 0;
  if (negative && !zero) text.insert(text.begin(), L'-');
  return text;
}
