// The user's number format as the class library keeps it: decimal and
// thousands separators, read from the user's locale at start-up and
// settable (tests choose their own), and numbers written with them.
#pragma once

#include <string>

struct TFormatSettings {
  wchar_t DecimalSeparator = L'.';
  wchar_t ThousandSeparator = L',';
};

extern TFormatSettings FormatSettings;

// The separators of the user's default locale.
TFormatSettings GetLocaleFormatSettings();

// Value with Decimals digits after the decimal separator (rounded half
// away from zero) and thousands separators in the integer part, as the
// library's "%.*n" format writes it.
std::wstring FormatNumber(double value, int decimals, const TFormatSettings& settings = FormatSettings);
