// TDateTime of the class library: a double counting days since 1899-12-30,
// the fraction being the time of day, with its encode and decode routines.
#pragma once

#include <cstdint>

#include "vcl/type_info.h"

using TDateTime = TTypedNumber<double, struct TDateTimeTag>;

template <>
struct TTypeInfoOf<TDateTime> {
  static const TTypeInfo* Get();
};

constexpr int64_t kMSecsPerDay = 86400000;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Valid ranges: year 1-9999, month 1-12, day 1-days of the month; hour 0-23,
// minute and second 0-59, millisecond 0-999.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value);
// As above; raise EConvertError for values out of range.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);

struct TDateParts {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, MSec = 0;
};

// Splits a value into date and time. The time is rounded to whole
// milliseconds; a time that rounds to midnight moves on to the next day.
TDateParts DecodeDateTime(TDateTime value);

TDateTime Now();
