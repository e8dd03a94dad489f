// Next dates of a day of the month, a day of the year and a weekday, as
// the alarm schedule asks for them. Dates are date-time numbers (days
// since 1899-12-30); a time of day is a fraction of a day. Every function
// answers a date for any argument: a day that a month lacks (the 31st of
// April, 29 February of a common year) falls on the month's last day.
#pragma once

#include <cstdint>

#include "vcl/date_time.h"

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);

// The day of From's month at the time of day when that is not before
// From, else that day of the next month. Day 1 to 31 counts from the
// month's start (a day beyond the month's end means its last day; day 0
// means the first day); a day below 0 counts back from the month's end:
// -1 the last day, -2 the day before it.
TDateTime NextDayOfMonth(int day, double timeOfDay, TDateTime from);
// That month and day in From's year at the time of day when not before
// From, else in the next year. Month is taken into 1..12.
TDateTime NextDayOfYear(int month, int day, double timeOfDay, TDateTime from);
// The day of From's week with that weekday (1 = Sunday .. 7 = Saturday) at
// the time of day when not before From, else 7 days later.
TDateTime NextWeekday(int weekday, double timeOfDay, TDateTime from);

// Date-time numbers as whole milliseconds and back, the day part counted
// with floor division, so comparisons are exact.
int64_t DateTimeToMSecs(TDateTime value);
TDateTime MSecsToDateTime(int64_t msecs);
// The time-of-day fraction of a date-time, in milliseconds (0..86399999).
int64_t TimeOfDayMSecs(double timeOfDay);
