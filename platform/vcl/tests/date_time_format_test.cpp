/*
 * Runs FormatDateTime over tables of patterns and expected texts, then checks the functions that
 * turn a locale's date and time pictures into such patterns. The tables use settings filled in by
 * the test or left at their defaults, so the user's locale does not decide the result. Only the
 * last test reads the real locale, and it compares two results from the same settings instead of
 * fixed text.
 */
#include "vcl/date_time_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Adding the time to the date holds from 1899-12-30 on; for earlier days the time part counts away
// from zero and would have to be subtracted.
TDateTime At(int year, int month, int day, int hour, int minute, int second = 0, int msec = 0) {
  return EncodeDate(year, month, day).Value + EncodeTime(hour, minute, second, msec).Value;
}

TFormatSettings IsoSettings() {
  TFormatSettings settings;
  settings.ShortDateFormat = L"yyyy-mm-dd";
  settings.ShortTimeFormat = L"hh:nn";
  settings.LongTimeFormat = L"hh:nn:ss";
  return settings;
}

TEST(FormatDateTime, WritesEachPatternElement) {
  struct TCase {
    const wchar_t* Format;
    TDateTime Value;
    const wchar_t* Text;
  } cases[] = {
      {L"t", At(2024, 3, 3, 9, 0), L"09:00"},
      {L"ddddd t", At(2024, 3, 1, 18, 0), L"2024-03-01 18:00"},
      {L"tt", At(2024, 3, 1, 18, 4, 5), L"18:04:05"},
      {L"c", At(2024, 3, 1, 18, 4, 5), L"2024-03-01 18:04:05"},
      {L"c", EncodeDate(2024, 3, 1), L"2024-03-01"},  // midnight: no time
      {L"d/m/yy", At(2024, 3, 1, 0, 0), L"1/3/24"},
      {L"dd.mm.yyyy", At(2009, 11, 7, 0, 0), L"07.11.2009"},
      {L"ddd dddd", At(2024, 3, 3, 0, 0), L"Sun Sunday"},
      {L"mmm mmmm", At(2024, 3, 3, 0, 0), L"Mar March"},
      // "m" right after an hour is the minute, also across a separator.
      {L"h:m", At(2024, 3, 3, 7, 5), L"7:5"},
      {L"hh:mm", At(2024, 3, 3, 7, 5), L"07:05"},
      {L"hh mm", At(2024, 3, 3, 7, 5), L"07 05"},
      {L"mm/dd", At(2024, 3, 3, 7, 5), L"03/03"},
      {L"HH:NN:SS.ZZZ", At(2024, 3, 3, 7, 5, 9, 45), L"07:05:09.045"},
      {L"s.z", At(2024, 3, 3, 7, 5, 9, 45), L"9.45"},
      // A half of the day makes the hour one of twelve.
      {L"h:nn am/pm", At(2024, 3, 3, 0, 5), L"12:05 am"},
      {L"hh:nn AM/PM", At(2024, 3, 3, 13, 5), L"01:05 PM"},
      {L"h a/p", At(2024, 3, 3, 12, 0), L"12 p"},
      {L"h ampm", At(2024, 3, 3, 23, 0), L"11 PM"},
      {L"'at' h \"o'clock\"", At(2024, 3, 3, 23, 0), L"at 23 o'clock"},
      {L"yyyy#", At(2024, 3, 3, 23, 0), L"2024#"},
  };
  TFormatSettings settings = IsoSettings();
  for (const TCase& c : cases) EXPECT_EQ(FormatDateTime(c.Format, c.Value, settings), c.Text) << c.Format;

  // The "/" and ":" of a pattern are placeholders filled from the settings, so 1 March 18:00 comes
  // out as 1.3 18h00.
  settings.DateSeparator = L'.';
  settings.TimeSeparator = L'h';
  EXPECT_EQ(FormatDateTime(L"d/m hh:nn", At(2024, 3, 1, 18, 0), settings), L"1.3 18h00");
  // Patterns that name themselves stop instead of looping.
  settings.ShortDateFormat = L"ddddd";
  // "ddddd" stands for ShortDateFormat, which here is "ddddd" again; the result is empty text.
  EXPECT_EQ(FormatDateTime(L"ddddd", At(2024, 3, 1, 18, 0), settings), L"");
}

TEST(FormatDateTime, NamesTheWeekdays) {
  TFormatSettings settings;
  // The day is the whole part cut toward zero: 0.99 after Monday began is still Monday, and -1.5
  // is day -1, a Friday. Rounding down would give day -2, a Thursday.
  struct TCase {
    TDateTime Value;
    const wchar_t* Name;
  } cases[] = {
      {EncodeDate(1899, 12, 30), L"Sat"},
      {EncodeDate(2024, 3, 3), L"Sun"},
      {EncodeDate(2024, 3, 4).Value + 0.99, L"Mon"},
      {EncodeDate(1899, 12, 29), L"Fri"},
      {-1.5, L"Fri"},  // 1899-12-29 at noon
  };
  for (const TCase& c : cases) EXPECT_EQ(FormatDateTime(L"ddd", c.Value, settings), c.Name) << c.Value.Value;
}

TEST(FormatDateTime, TakesTheLocalesPicturesOver) {
  // The locale's own separator turns into the placeholder "/", so the dots of dd.MM.yyyy become
  // slashes and DateSeparator brings them back when formatting.
  EXPECT_EQ(DatePatternFromLocale(L"M/d/yyyy", L'/'), L"m/d/yyyy");
  EXPECT_EQ(DatePatternFromLocale(L"dd.MM.yyyy", L'.'), L"dd/mm/yyyy");
  // The era "gg" is dropped together with the space after it.
  EXPECT_EQ(DatePatternFromLocale(L"gg yyyy-MM-dd", L'-'), L"yyyy/mm/dd");
  EXPECT_EQ(DatePatternFromLocale(L"d 'de' MMMM", L'/'), L"d 'de' mmmm");
  EXPECT_EQ(TimePatternFromLocale(L"h:mm:ss tt", L':'), L"h:nn:ss AMPM");
  EXPECT_EQ(TimePatternFromLocale(L"HH.mm.ss", L'.'), L"hh:nn:ss");
  EXPECT_EQ(TimePatternWithoutSeconds(L"h:nn:ss AMPM"), L"h:nn AMPM");
  EXPECT_EQ(TimePatternWithoutSeconds(L"hh:nn:ss"), L"hh:nn");
  // A quoted "s" is literal text and must survive the removal of the seconds.
  EXPECT_EQ(TimePatternWithoutSeconds(L"'s' hh:nn"), L"'s' hh:nn");

  // The start-up values follow the locale.
  TFormatSettings locale = GetLocaleFormatSettings();
  EXPECT_FALSE(locale.ShortTimeFormat.empty());
  EXPECT_EQ(locale.ShortTimeFormat.find(L's'), std::wstring::npos);
  EXPECT_EQ(FormatDateTime(L"t", At(2024, 3, 3, 18, 0), locale),
            FormatDateTime(locale.ShortTimeFormat, At(2024, 3, 3, 18, 0), locale));
}

}  // namespace
