/*
 * Checks the day count behind TDateTime in both directions, the refusal of impossible dates and
 * times, and the splitting of a value into its parts. Whole days count from 1899-12-30 as 0, and
 * the fraction is the time of day.
 */
#include <gtest/gtest.h>

#include "vcl/date_time.h"
#include "vcl/exceptions.h"

namespace {

TEST(DateTime, EncodesAndDecodesKnownDates) {
  struct Case {
    int year, month, day;
    double serial;
  } cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
      {2000, 2, 29, 36585}, {2006, 3, 1, 38777}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  for (const Case& c : cases) {
    // 1900-03-01 is 61, that is 2 + 31 + 28, as 1900 has no 29 February. Whole day numbers are
    // exact in a double, so plain equality will do.
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day).Value, c.serial) << c.year << "-" << c.month << "-" << c.day;
    TDateParts parts = DecodeDateTime(c.serial);
    EXPECT_EQ(parts.Year, c.year);
    EXPECT_EQ(parts.Month, c.month);
    EXPECT_EQ(parts.Day, c.day);
  }
}

TEST(DateTime, RejectsInvalidDatesAndTimes) {
  TDateTime value;
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, value));
  EXPECT_FALSE(TryEncodeDate(2001, 13, 1, value));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, value));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, value));
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, value));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, value));
  EXPECT_THROW(EncodeDate(2001, 2, 29), EConvertError);
}

TEST(DateTime, DecodesTimesToTheMillisecondAndCarriesMidnight) {
  TDateTime t = EncodeDate(2006, 3, 1).Value + EncodeTime(14, 7, 9, 250).Value;
  TDateParts parts = DecodeDateTime(t);
  EXPECT_EQ(parts.Hour, 14);
  EXPECT_EQ(parts.Minute, 7);
  EXPECT_EQ(parts.Second, 9);
  EXPECT_EQ(parts.MSec, 250);

  // Just below midnight rounds up into the next day, never to hour 24.
  TDateParts late = DecodeDateTime(EncodeDate(2006, 3, 1).Value + 0.9999999999);
  EXPECT_EQ(late.Day, 2);
  EXPECT_EQ(late.Hour, 0);

  // Before 1899-12-30 the date counts down and the time still counts up.
  TDateParts early = DecodeDateTime(-1.25);
  EXPECT_EQ(early.Day, 29);
  EXPECT_EQ(early.Hour, 6);
}

}  // namespace
