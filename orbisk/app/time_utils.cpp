/*
 * Finds the next moment of a recurring date in whole milliseconds. The three Next functions round
 * the start time, take its day number by floor division, build a candidate in the same month, year
 * or week, and move it one period on when it lies before the start; a candidate equal to the start
 * is returned. DayNumber and CalendarDate convert between dates and day numbers, counting years
 * from March so that a leap day comes last.
 */
#include "orbisk/app/time_utils.h"

#include <algorithm>
#include <cmath>

namespace {


// Rounds down below zero too, where / rounds toward zero: FloorDiv(-7, 4) is -2, not -1. Dates
// before day 0 rely on it.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Day numbers of the proleptic Gregorian calendar, day 0 = 1899-12-30,
// for any year (so the year after 9999 still has a date).
int64_t DayNumber(int64_t year, int month, int day) {
  year -= month <= 2;
  int64_t era = FloorDiv(year, 400);
  int64_t yearOfEra = year - era * 400;
  // March is month 0, so one formula covers the uneven month lengths: 1 January gives (153 * 10 +
  // 2) / 5 = 306 days after 1 March.
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  constexpr int64_t kDaysTo18991230 = 693899;  // 0000-03-01 to 1899-12-30
  return era * 146097 + dayOfEra - kDaysTo18991230;
}

struct TCalendarDate {
  int64_t Year;
  int Month;
  int Day;
};

TCalendarDate CalendarDate(int64_t dayNumber) {
  int64_t z = dayNumber + 693899;
  int64_t era = FloorDiv(z, 146097);
  int64_t dayOfEra = z - era * 146097;
  // Takes out the leap days passed so far before dividing by 365; the last term keeps day 146096,
  // the final day of the 400 years, in year 399 instead of 400.
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t mp = (5 * dayOfYear + 2) / 153;
  int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yearOfEra + era * 400 + (month <= 2), month, day};
}

bool IsLeap(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int MonthDays(int64_t year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// The month after (Year, Month).
void NextMonth(int64_t& year, int& month) {
  if (++month > 12) {
    month = 1;
    ++year;
  }
}

// The millisecond of the given day of the month at the time of day; see
// NextDayOfMonth for the meaning of Day.
int64_t DayOfMonthMSecs(int64_t year, int month, int day, int64_t timeOfDay) {
  int64_t dayNumber;
  if (day >= 0) {
    dayNumber = DayNumber(year, month, std::clamp(day, 1, MonthDays(year, month)));
  } else {
    int64_t nextYear = year;
    int nextMonth = month;
    NextMonth(nextYear, nextMonth);
    // Day -1 in December 2023 is 1 January 2024 less one day, the 31st.
    dayNumber = DayNumber(nextYear, nextMonth, 1) + day;
  }
  return dayNumber * kMSecsPerDay + timeOfDay;
}

}  // namespace

int64_t DateTimeToMSecs(TDateTime value) { return std::llround(value.Value * kMSecsPerDay); }

TDateTime MSecsToDateTime(int64_t msecs) {
  int64_t day = FloorDiv(msecs, kMSecsPerDay);
  return static_cast<double>(day) + static_cast<double>(msecs - day * kMSecsPerDay) / kMSecsPerDay;
}

int64_t TimeOfDayMSecs(double timeOfDay) {
  int64_t msecs = std::llround((timeOfDay - std::floor(timeOfDay)) * kMSecsPerDay);
  // A fraction just below 1 can round up to 86400000, which would already be the next day.
  return std::clamp<int64_t>(msecs, 0, kMSecsPerDay - 1);
}

int DayOfWeek(TDateTime value) {
  int64_t day = FloorDiv(DateTimeToMSecs(value), kMSecsPerDay);
  // Day 1, 1899-12-31, was a Sunday.
  return static_cast<int>(((day - 1) % 7 + 7) % 7) + 1;
}

TDateTime NextDayOfMonth(int day, double timeOfDay, TDateTime from) {
  int64_t fromMSecs = DateTimeToMSecs(from);
  TCalendarDate date = CalendarDate(FloorDiv(fromMSecs, kMSecsPerDay));
  int64_t tod = TimeOfDayMSecs(timeOfDay);
  int64_t result = DayOfMonthMSecs(date.Year, date.Month, day, tod);
  if (result < fromMSecs) {
    NextMonth(date.Year, date.Month);
    // Starts again from the Day asked for, not the shortened one: day 31 at 10:00, from 30 April
    // 12:00, gives 31 May 10:00.
    result = DayOfMonthMSecs(date.Year, date.Month, day, tod);
  }
  return MSecsToDateTime(result);
}

TDateTime NextDayOfYear(int month, int day, double timeOfDay, TDateTime from) {
  int64_t fromMSecs = DateTimeToMSecs(from);
  int64_t year = CalendarDate(FloorDiv(fromMSecs, kMSecsPerDay)).Year;
  month = std::clamp(month, 1, 12);
  int64_t tod = TimeOfDayMSecs(timeOfDay);
  int64_t result = DayOfMonthMSecs(year, month, std::max(day, 1), tod);
  if (result < fromMSecs) result = DayOfMonthMSecs(year + 1, month, std::max(day, 1), tod);
  return MSecsToDateTime(result);
}

TDateTime NextWeekday(int weekday, double timeOfDay, TDateTime from) {
  int64_t fromMSecs = DateTimeToMSecs(from);
  // The week starts on Sunday. From a Wednesday (4), Monday (2) lies two days back, and the step
  // of 7 below puts it five days ahead.
  int64_t day = FloorDiv(fromMSecs, kMSecsPerDay) + weekday - DayOfWeek(from);
  int64_t result = day * kMSecsPerDay + TimeOfDayMSecs(timeOfDay);
  if (result < fromMSecs) result += 7 * kMSecsPerDay;
  return MSecsToDateTime(result);
}
