/*
 * Converts between calendar dates with clock times and a day count whose fraction is the time of
 * day. The Try functions do the range checks and the arithmetic; the Encode functions call them
 * and turn a false result into EConvertError. DecodeDateTime goes the other way, using the same
 * day arithmetic and month table. The calendar is Gregorian throughout, also for years before its
 * introduction.
 */
#include "vcl/date_time.h"

#include <windows.h>

#include <cmath>

#include "vcl/exceptions.h"

namespace {

// 0001-01-01 is day 1 - kDateDelta.
constexpr int64_t kDateDelta = 693594;

// Days in all years before this one: 0 for year 1, 365 for year 2.
int64_t DaysBeforeYear(int year) {
  int64_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

}  // namespace

const TTypeInfo* TTypeInfoOf<TDateTime>::Get() {
  static const TTypeInfo info{tkFloat, "TDateTime", {}, nullptr, nullptr};
  return &info;
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  // Failure leaves value untouched.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  int64_t days = DaysBeforeYear(year);
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  days += day;
  // 1900-01-01 gives 693595 + 1 - 693594 = 2.
  value = static_cast<double>(days - kDateDelta);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  // The double factor keeps the division from truncating: 18:00 gives 64800000 / 86400000 = 0.75.
  value = ((hour * 3600000.0) + minute * 60000.0 + second * 1000.0 + msec) / kMSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime value;
  if (!TryEncodeDate(year, month, day, value)) throw EConvertError(L"Invalid argument to date encode");
  return value;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime value;
  if (!TryEncodeTime(hour, minute, second, msec, value)) throw EConvertError(L"Invalid argument to time encode");
  return value;
}

TDateParts DecodeDateTime(TDateTime value) {
  TDateParts parts;
  double whole = std::trunc(value.Value);
  int64_t days = static_cast<int64_t>(whole);
  // The fraction counts forward from midnight even for negative values: -1.25 is day -1 at 06:00.
  int64_t ms = std::llround(std::fabs(value.Value - whole) * kMSecsPerDay);
  if (ms >= kMSecsPerDay) {
    ms -= kMSecsPerDay;
    days += 1;  // the next calendar day, also for values before 1899-12-30
  }
  parts.Hour = static_cast<int>(ms / 3600000);
  parts.Minute = static_cast<int>(ms / 60000 % 60);
  parts.Second = static_cast<int>(ms / 1000 % 60);
  parts.MSec = static_cast<int>(ms % 1000);

  int64_t serial = days + kDateDelta - 1;  // days since 0001-01-01
  if (serial < 0) return parts;        // before year 1: no calendar date
  // Dividing by the longest year length never overshoots, so the loop only has to step forward.
  int year = static_cast<int>(serial / 366) + 1;
  while (DaysBeforeYear(year + 1) <= serial) ++year;
  int64_t dayOfYear = serial - DaysBeforeYear(year);
  int month = 1;
  while (month < 12 && dayOfYear >= DaysInMonth(year, month)) {
    dayOfYear -= DaysInMonth(year, month);
    ++month;
  }
  parts.Year = year;
  parts.Month = month;
  parts.Day = static_cast<int>(dayOfYear) + 1;
  return parts;
}

TDateTime Now() {
  SYSTEMTIME st;
  // One clock reading serves both halves, so they cannot straddle midnight.
  GetLocalTime(&st);
  TDateTime date = EncodeDate(st.wYear, st.wMonth, st.wDay);
  TDateTime time = EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
  // A plain sum holds only for day numbers from 0 up; a negative day would need the time
  // subtracted.
  return date.Value + time.Value;
}
