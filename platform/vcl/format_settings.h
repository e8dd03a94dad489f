// The user's number, date and time formats as the class library keeps
// them: separators, the date and time patterns of FormatDateTime (see
// date_time_format.h) and the names of months and days, read from the
// user's locale at start-up and settable (tests choose their own), and
// numbers written with them.
#pragma once

#include <string>

struct TFormatSettings {
  wchar_t DecimalSeparator = L'.';
  wchar_t ThousandSeparator = L',';
  wchar_t DateSeparator = L'/';
  wchar_t TimeSeparator = L':';
  std::wstring ShortDateFormat = L"m/d/yyyy";
  std::wstring LongDateFormat = L"dddd, mmmm d, yyyy";
  std::wstring ShortTimeFormat = L"h:nn AMPM";
  std::wstring LongTimeFormat = L"h:nn:ss AMPM";
  std::wstring TimeAMString = L"AM";
  std::wstring TimePMString = L"PM";
  // January first, Sunday first.
  std::wstring ShortMonthNames[12] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                      L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
  std::wstring LongMonthNames[12] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                     L"July",    L"August",   L"September", L"October", L"November", L"December"};
  std::wstring ShortDayNames[7] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
  std::wstring LongDayNames[7] = {L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"};
};

// The library's pattern for a date or time picture of the system's locale
// data: "M/d/yyyy" becomes "m/d/yyyy" (the locale's date separator is
// written "/"), "h:mm:ss tt" becomes "h:nn:ss AMPM", "HH:mm" "hh:nn" (the
// time separator is written ":"); quoted text stays.
std::wstring DatePatternFromLocale(const std::wstring& picture, wchar_t dateSeparator);
std::wstring TimePatternFromLocale(const std::wstring& picture, wchar_t timeSeparator);
// A time pattern without its seconds (":ss" or ":s" and what belongs to
// them): the short time pattern of a long one.
std::wstring TimePatternWithoutSeconds(const std::wstring& pattern);

extern TFormatSettings FormatSettings;

// The separators of the user's default locale.
TFormatSettings GetLocaleFormatSettings();

// Value with Decimals digits after the decimal separator (rounded half
// away from zero) and thousands separators in the integer part, as the
// library's "%.*n" format writes it.
std::wstring FormatNumber(double value, int decimals, const TFormatSettings& settings = FormatSettings);
