/*
 * Turns a date and time into text by walking a pattern from left to right. FormatDateTime sets up
 * a writer that decodes the value once; Write then takes a run of one letter at a time and appends
 * the matching number, name or quoted text to the caller's string. Letters that stand for a whole
 * date or time call Write again with a pattern from the settings, one level deeper. Within a
 * pattern, Write keeps track of whether hours count to 12 and whether the last field was an hour.
 */
#include "vcl/date_time_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwctype>

namespace {

// 0 for Sunday to 6 for Saturday; the whole part of a value is its day
// (also before 1899-12-30, where the fraction counts the other way). Day 0
// was a Saturday.
int Weekday(TDateTime value) {
  int64_t days = static_cast<int64_t>(std::trunc(value.Value));
  // The + 7 lifts a negative remainder and the + 6 moves day 0 to Saturday: day 0 gives 13 % 7 =
  // 6, day 1 gives 14 % 7 = 0 (Sunday), day -1 gives 12 % 7 = 5 (Friday).
  return static_cast<int>((days % 7 + 7 + 6) % 7);
}

wchar_t Lower(wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); }

// The word must be given in lower case, since just the text is lowered. A text that ends before
// the word does is no match.
bool StartsWithNoCase(const std::wstring& text, size_t at, const wchar_t* word) {
  for (size_t i = 0; word[i]; ++i) {
    if (at + i >= text.size() || Lower(text[at + i]) != word[i]) return false;
  }
  return true;
}

// Whether the pattern writes a half of the day anywhere outside quotes.
bool HasHalfOfDay(const std::wstring& format) {
  // Holds the mark that opened the quoted text, so the other kind of mark inside it is plain text.
  wchar_t quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    wchar_t c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == L'\'' || c == L'"') {
      quote = c;
    } else if (StartsWithNoCase(format, i, L"am/pm") || StartsWithNoCase(format, i, L"a/p") ||
               StartsWithNoCase(format, i, L"ampm")) {
      return true;
    }
  }
  return false;
}

void AppendNumber(std::wstring& out, int value, int digits) {
  std::wstring text = std::to_wstring(value);
  // Pads but never cuts: 7 with two digits gives "07", 12 with one digit stays "12".
  if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), L'0');
  out += text;
}

class TDateTimeWriter {
 public:
  TDateTimeWriter(TDateTime value, const TFormatSettings& settings)
      : value_(value), parts_(DecodeDateTime(value)), settings_(settings) {}

  void Write(const std::wstring& format, std::wstring& out, int depth) {
    // Patterns that name each other (a short date of "ddddd") end here.
    if (depth > 2) return;
    // Settled before the first letter, because the hour may stand before the half of the day. A
    // nested pattern is judged by its own text, so am/pm out here does not change the hours that a
    // "t" writes.
    const bool twelveHours = HasHalfOfDay(format);
    bool afterHour = false;
    size_t i = 0;
    while (i < format.size()) {
      wchar_t c = format[i];
      wchar_t lower = Lower(c);
      size_t run = 1;
      while (i + run < format.size() && Lower(format[i + run]) == lower) ++run;
      if (c == L'\'' || c == L'"') {
        size_t end = format.find(c, i + 1);
        // A quote left open runs to the end of the pattern; i then lands past the end and the loop
        // stops.
        if (end == std::wstring::npos) end = format.size();
        out.append(format, i + 1, end - i - 1);
        i = end + 1;
        continue;
      }
      if (lower == L'a') {
        if (StartsWithNoCase(format, i, L"am/pm")) {
          bool upper = format[i] == L'A';
          out += parts_.Hour < 12 ? (upper ? L"AM" : L"am") : (upper ? L"PM" : L"pm");
          i += 5;
        } else if (StartsWithNoCase(format, i, L"a/p")) {
          bool upper = format[i] == L'A';
          out += parts_.Hour < 12 ? (upper ? L'A' : L'a') : (upper ? L'P' : L'p');
          i += 3;
        } else if (StartsWithNoCase(format, i, L"ampm")) {
          out += parts_.Hour < 12 ? settings_.TimeAMString : settings_.TimePMString;
          i += 4;
        } else {
          out += c;
          ++i;
        }
        continue;
      }
      bool hour = false;
      switch (lower) {
        case L'c':
          Write(settings_.ShortDateFormat, out, depth + 1);
          // A value without a fraction is midnight and gets the date alone.
          if (value_.Value != std::trunc(value_.Value)) {
            out += L' ';
            Write(settings_.LongTimeFormat, out, depth + 1);
          }
          run = 1;
          break;
        case L'd':
          if (run == 1 || run == 2) {
            AppendNumber(out, parts_.Day, static_cast<int>(run));
          } else if (run == 3) {
            out += settings_.ShortDayNames[Weekday(value_)];
          } else if (run == 4) {
            out += settings_.LongDayNames[Weekday(value_)];
          } else if (run == 5) {
            Write(settings_.ShortDateFormat, out, depth + 1);
          } else {
            // Longer runs are taken in pieces: seven d's write the long date, then the day number
            // for the one left over.
            run = 6;
            Write(settings_.LongDateFormat, out, depth + 1);
          }
          break;
        case L'm':
          // Longer runs stay month names even after an hour: "h:mm" writes minutes, "h:mmm" the
          // short month name.
          if (afterHour && run <= 2) {
            AppendNumber(out, parts_.Minute, static_cast<int>(run));
          } else if (run <= 2) {
            AppendNumber(out, parts_.Month, static_cast<int>(run));
          } else if (run == 3) {
            out += settings_.ShortMonthNames[parts_.Month - 1];
          } else {
            run = 4;
            out += settings_.LongMonthNames[parts_.Month - 1];
          }
          break;
        case L'y':
          if (run <= 2) {
            // 2005 becomes "05", for a single y too; three or more y's write all four digits.
            AppendNumber(out, parts_.Year % 100, 2);
          } else {
            AppendNumber(out, parts_.Year, 4);
          }
          break;
        case L'h': {
          run = std::min<size_t>(run, 2);
          int value = parts_.Hour;
          if (twelveHours) {
            // Hour 0 gives 12, 12 gives 0 and so 12 again, 13 gives 1.
            value %= 12;
            if (value == 0) value = 12;
          }
          AppendNumber(out, value, static_cast<int>(run));
          hour = true;
          break;
        }
        case L'n':
          run = std::min<size_t>(run, 2);
          AppendNumber(out, parts_.Minute, static_cast<int>(run));
          break;
        case L's':
          run = std::min<size_t>(run, 2);
          AppendNumber(out, parts_.Second, static_cast<int>(run));
          break;
        case L'z':
          run = run >= 3 ? 3 : 1;
          AppendNumber(out, parts_.MSec, static_cast<int>(run));
          break;
        case L't':
          run = std::min<size_t>(run, 2);
          Write(run == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat, out, depth + 1);
          break;
        default:
          // Separators and plain characters: "m" after "h:" is still the
          // minute.
          out += c == L'/' ? settings_.DateSeparator : c == L':' ? settings_.TimeSeparator : c;
          i += 1;
          continue;
      }
      // Any other field ends the hour's hold on m: in "h:mm:ss mm" the last mm is the month. The
      // separators above skip this line and so keep it.
      afterHour = hour;
      i += run;
    }
  }

 private:
  // Kept beside the decoded parts because the weekday and the midnight test need the number
  // itself.
  TDateTime value_;
  TDateParts parts_;
  // A reference, so the settings must outlive the writer.
  const TFormatSettings& settings_;
};

}  // namespace

std::wstring FormatDateTime(const std::wstring& format, TDateTime value, const TFormatSettings& settings) {
  std::wstring out;
  TDateTimeWriter writer(value, settings);
  // An empty pattern counts as "c". Depth starts at 0 and text is written down to depth 2, enough
  // for "c" to reach a short date that itself names another pattern.
  writer.Write(format.empty() ? L"c" : format, out, 0);
  return out;
}
