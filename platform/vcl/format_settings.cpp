/*
 * Builds the number, date and time settings from the Windows user locale and writes numbers with
 * them. The locale's date and time pictures are translated letter by letter into the library's
 * patterns, with quoted text carried over untranslated. An entry the locale does not supply leaves
 * the built-in default in place. The shared FormatSettings is filled this way once during static
 * initialisation, and number formatting uses it unless the caller passes other settings.
 */
#include "vcl/format_settings.h"

#include <windows.h>

#include <cmath>
#include <cstdio>

namespace {

// A quoted part of a picture ('...'; '' inside stands for one quote),
// copied with its quotes; I moves past it.
void CopyQuoted(const std::wstring& picture, size_t& i, std::wstring& pattern) {
  pattern += L'\'';
  // Starts on the opening quote and stops on the closing one, which the caller's own loop then
  // steps over. A part that is never closed runs to the end and is closed below.
  for (++i; i < picture.size(); ++i) {
    if (picture[i] == L'\'') {
      if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
        // Closes the part, writes the quote inside double quotes and opens a new part: 'o''clock'
        // becomes 'o'"'"'clock'.
        pattern += L"'\"'\"'";  // a quote between two quoted parts
        ++i;
        continue;
      }
      break;
    }
    pattern += picture[i];
  }
  pattern += L'\'';
}

// The returned length counts the terminating zero, so 1 means an empty entry and 0 a failure. Both
// leave text untouched.
bool LocaleText(LCTYPE type, std::wstring& text) {
  wchar_t buffer[128] = {};
  int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 128);
  if (length <= 1) return false;
  text.assign(buffer, static_cast<size_t>(length - 1));
  return true;
}

}  // namespace

std::wstring DatePatternFromLocale(const std::wstring& picture, wchar_t dateSeparator) {
  std::wstring pattern;
  for (size_t i = 0; i < picture.size(); ++i) {
    wchar_t c = picture[i];
    // Comes before the letter tests, so an M or g inside quoted text is not translated or dropped.
    if (c == L'\'') {
      CopyQuoted(picture, i, pattern);
    } else if (c == L'M') {
      pattern += L'm';
    } else if (c == L'g') {
      // The era is not written.
    } else if (c == dateSeparator) {
      pattern += L'/';
    } else {
      pattern += c;
    }
  }
  // What stood beside a left-out era.
  while (!pattern.empty() && pattern.back() == L' ') pattern.pop_back();
  while (!pattern.empty() && pattern.front() == L' ') pattern.erase(0, 1);
  return pattern;
}

std::wstring TimePatternFromLocale(const std::wstring& picture, wchar_t timeSeparator) {
  std::wstring pattern;
  for (size_t i = 0; i < picture.size(); ++i) {
    wchar_t c = picture[i];
    if (c == L'\'') {
      CopyQuoted(picture, i, pattern);
    } else if (c == L'H' || c == L'h') {
      pattern += L'h';
    } else if (c == L'm') {
      // Minutes become n because m stands for the month in these patterns.
      pattern += L'n';
    } else if (c == L't') {
      while (i + 1 < picture.size() && picture[i + 1] == L't') ++i;
      pattern += L"AMPM";
    } else if (c == timeSeparator) {
      pattern += L':';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

// Cuts the first unquoted run of s together with a colon directly before it: "h:nn:ss AMPM"
// becomes "h:nn AMPM". A pattern without seconds comes back unchanged.
std::wstring TimePatternWithoutSeconds(const std::wstring& pattern) {
  bool quoted = false;
  wchar_t quote = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    wchar_t c = pattern[i];
    if (quoted) {
      if (c == quote) quoted = false;
      continue;
    }
    if (c == L'\'' || c == L'"') {
      quoted = true;
      quote = c;
      continue;
    }
    if (c != L's' && c != L'S') continue;
    size_t end = i;
    while (end < pattern.size() && (pattern[end] == L's' || pattern[end] == L'S')) ++end;
    size_t begin = i;
    if (begin > 0 && pattern[begin - 1] == L':') --begin;
    return pattern.substr(0, begin) + pattern.substr(end);
  }
  return pattern;
}

TFormatSettings GetLocaleFormatSettings() {
  TFormatSettings settings;
  std::wstring text;
  if (LocaleText(LOCALE_SDECIMAL, text)) settings.DecimalSeparator = text[0];
  if (LocaleText(LOCALE_STHOUSAND, text)) settings.ThousandSeparator = text[0];
  // The separators are read before the pictures, because the translation below needs them to
  // recognise the locale's own.
  if (LocaleText(LOCALE_SDATE, text)) settings.DateSeparator = text[0];
  if (LocaleText(LOCALE_STIME, text)) settings.TimeSeparator = text[0];
  if (LocaleText(LOCALE_SSHORTDATE, text)) settings.ShortDateFormat = DatePatternFromLocale(text, settings.DateSeparator);
  if (LocaleText(LOCALE_SLONGDATE, text)) settings.LongDateFormat = DatePatternFromLocale(text, settings.DateSeparator);
  if (LocaleText(LOCALE_STIMEFORMAT, text)) {
    settings.LongTimeFormat = TimePatternFromLocale(text, settings.TimeSeparator);
    // Derived from the long pattern, so the two agree in everything but the seconds.
    settings.ShortTimeFormat = TimePatternWithoutSeconds(settings.LongTimeFormat);
  }
  if (LocaleText(LOCALE_S1159, text)) settings.TimeAMString = text;
  if (LocaleText(LOCALE_S2359, text)) settings.TimePMString = text;
  for (int i = 0; i < 12; ++i) {
    if (LocaleText(LOCALE_SABBREVMONTHNAME1 + i, text)) settings.ShortMonthNames[i] = text;
    if (LocaleText(LOCALE_SMONTHNAME1 + i, text)) settings.LongMonthNames[i] = text;
  }
  // The locale counts days from Monday (1) to Sunday (7).
  for (int i = 0; i < 7; ++i) {
    // Sunday, index 0 here, maps to offset 6, the locale's seventh day; Monday, index 1, maps to
    // offset 0.
    int day = (i + 6) % 7;
    if (LocaleText(LOCALE_SABBREVDAYNAME1 + day, text)) settings.ShortDayNames[i] = text;
    if (LocaleText(LOCALE_SDAYNAME1 + day, text)) settings.LongDayNames[i] = text;
  }
  return settings;
}

// Static initialisers in other source files may run before this one and must not count on its
// values.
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
  // Guarantees one digit before the separator: 0.05 at two decimals gives "5", padded to "005" and
  // split into "0" and "05".
  if (static_cast<int>(all.size()) <= decimals) all.insert(0, static_cast<size_t>(decimals) + 1 - all.size(), '0');
  std::string whole = all.substr(0, all.size() - static_cast<size_t>(decimals));
  std::string fraction = all.substr(all.size() - static_cast<size_t>(decimals));
  std::wstring text;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A separator goes where a multiple of three digits remains: 1234567 gets one before the 2 and
    // one before the 5.
    if (i > 0 && (whole.size() - i) % 3 == 0 && settings.ThousandSeparator) text += settings.ThousandSeparator;
    text += static_cast<wchar_t>(whole[i]);
  }
  if (decimals > 0) {
    text += settings.DecimalSeparator;
    for (char c : fraction) text += static_cast<wchar_t>(c);
  }
  // A negative value that rounds to zero is written without a minus.
  bool zero = rounded == 0;
  if (negative && !zero) text.insert(text.begin(), L'-');
  return text;
}
