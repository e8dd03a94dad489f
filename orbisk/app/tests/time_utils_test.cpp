/*
 * Checks the date arithmetic behind schedules: the weekday number and the next date that falls on
 * a given day of the month, day of the year or weekday. Each search takes a wanted day, a time of
 * day and a starting moment, and may answer that very moment but nothing before it. Results are
 * compared as text down to the second.
 */
#include "orbisk/app/time_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "orbisk/app/tests/test_times.h"

namespace {

// A time of day as a fraction of a day: 7:30 is 0.3125.
double Hours(int hour, int minute = 0) { return EncodeTime(hour, minute, 0, 0).Value; }

TEST(TimeUtils, DayOfWeekCountsFromSunday) {
  EXPECT_EQ(DayOfWeek(At(1899, 12, 31)), 1);
  // The time of day must not move the weekday: one minute before midnight is still Saturday, 7.
  EXPECT_EQ(DayOfWeek(At(1899, 12, 30, 23, 59)), 7);
  EXPECT_EQ(DayOfWeek(At(2024, 5, 6, 12)), 2);  // a Monday
  EXPECT_EQ(DayOfWeek(At(2024, 5, 11)), 7);
}

// Days past the month's end become its last day, 0 becomes the first, and negative days count back
// from the end: in February 2024, -1 is the 29th and -2 the 28th. The clamping is done anew for
// each month, so day 31 missed on April 30 lands on May 31.
TEST(TimeUtils, NextDayOfMonthKeepsToTheMonthsItHas) {
  struct Case {
    int day;
    double time;
    TDateTime from;
    const char* next;
  } cases[] = {
      {15, Hours(8), At(2024, 5, 10), "2024-05-15 08:00:00"},
      {15, Hours(8), At(2024, 5, 15, 8), "2024-05-15 08:00:00"},  // at the very time: not before
      {15, Hours(8), At(2024, 5, 15, 8, 0, 1), "2024-06-15 08:00:00"},
      {5, Hours(0), At(2024, 12, 20), "2025-01-05 00:00:00"},  // December wraps
      {31, Hours(8), At(2024, 4, 10), "2024-04-30 08:00:00"},  // April has 30 days
      {31, Hours(8), At(2024, 4, 30, 9), "2024-05-31 08:00:00"},
      {31, Hours(8), At(2024, 2, 1), "2024-02-29 08:00:00"},
      {30, Hours(8), At(2023, 2, 1), "2023-02-28 08:00:00"},
      {31, Hours(8), At(2024, 1, 31, 9), "2024-02-29 08:00:00"},
      {40, Hours(8), At(2024, 6, 1), "2024-06-30 08:00:00"},
      {0, Hours(8), At(2024, 6, 1), "2024-06-01 08:00:00"},
      {-1, Hours(8), At(2024, 2, 10), "2024-02-29 08:00:00"},  // the last day
      {-2, Hours(8), At(2024, 2, 10), "2024-02-28 08:00:00"},
      {-1, Hours(8), At(2024, 2, 29, 10), "2024-03-31 08:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateText(NextDayOfMonth(c.day, c.time, c.from)), c.next) << c.day << " from " << DateText(c.from);
  }
  // Past the calendar's last year the arithmetic still answers.
  EXPECT_DOUBLE_EQ(NextDayOfMonth(5, 0, At(9999, 12, 20)).Value, At(9999, 12, 31).Value + 5);
}

// February 29 falls on the 28th in common years, and month 13, day 40 is held to December 31.
// Weekdays count from Sunday as 1, so 2 is Monday.
TEST(TimeUtils, NextDayOfYearAndWeekday) {
  struct Case {
    TDateTime next;
    const char* expected;
  } cases[] = {
      {NextDayOfYear(2, 29, Hours(9), At(2023, 1, 1)), "2023-02-28 09:00:00"},
      {NextDayOfYear(2, 29, Hours(9), At(2024, 1, 1)), "2024-02-29 09:00:00"},
      {NextDayOfYear(2, 29, Hours(9), At(2024, 2, 29, 9)), "2024-02-29 09:00:00"},
      {NextDayOfYear(2, 29, Hours(9), At(2024, 2, 29, 9, 0, 1)), "2025-02-28 09:00:00"},
      {NextDayOfYear(2, 29, Hours(9), At(2027, 3, 1)), "2028-02-29 09:00:00"},
      {NextDayOfYear(12, 31, Hours(23), At(2023, 12, 31, 23, 30)), "2024-12-31 23:00:00"},
      {NextDayOfYear(13, 40, Hours(0), At(2023, 1, 1)), "2023-12-31 00:00:00"},
      {NextWeekday(2, Hours(7, 30), At(2024, 5, 10, 12)), "2024-05-13 07:30:00"},  // Friday to Monday
      {NextWeekday(2, Hours(7, 30), At(2024, 5, 6, 7, 30)), "2024-05-06 07:30:00"},
      {NextWeekday(2, Hours(7, 30), At(2024, 5, 6, 7, 31)), "2024-05-13 07:30:00"},
      {NextWeekday(7, Hours(0), At(2024, 5, 6)), "2024-05-11 00:00:00"},
      {NextWeekday(1, Hours(0), At(2024, 5, 11, 1)), "2024-05-12 00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateText(c.next), c.expected);
}

}  // namespace
