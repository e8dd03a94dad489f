/*
 * Checks the text made from numbers and times for display against exact expected strings. The
 * tables hold the values at which the form changes, such as the first comma or noon, and the last
 * test compares a shared formatter with the system's own conversion.
 */
#include "server/display_format.h"

#include <gtest/gtest.h>

#include "processor_test_server.h"

namespace Oxlet {
namespace {

using ServerTesting::LocalFileTime;
using ServerTesting::LocalTime;

// The sign does not count as a digit, so -1000 gets one comma. INT64_MIN has no positive
// counterpart, so plain negation would overflow.
TEST(DisplayFormatTest, ThousandsSeparators) {
  struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},           {999, "999"},
      {1000, "1,000"},    {1001, "1,001"},
      {1234567, "1,234,567"}, {1234567890, "1,234,567,890"},
      {-1000, "-1,000"},  {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
}

TEST(DisplayFormatTest, DoublesWithSixSignificantDigits) {
  EXPECT_EQ(FormatDouble(50.0), "50");
  EXPECT_EQ(FormatDouble(37.5), "37.5");
  // Digits on both sides of the point count towards the six.
  EXPECT_EQ(FormatDouble(100.0 / 3.0), "33.3333");
  EXPECT_EQ(FormatDouble(0.0), "0");
}

// Hour 0 is shown as 12 AM, hour 12 stays 12 PM, and hour 13 becomes 01 PM.
TEST(DisplayFormatTest, LocalTimesOnTheTwelveHourClock) {
  struct {
    SYSTEMTIME time;
    const char* text;
  } cases[] = {
      {LocalTime(2009, 4, 18, 0, 5), "2009-04-18 AM 12:05"},
      {LocalTime(2009, 4, 18, 13, 7), "2009-04-18 PM 01:07"},
      {LocalTime(2009, 4, 18, 12, 0), "2009-04-18 PM 12:00"},
      {LocalTime(2009, 4, 18, 11, 59), "2009-04-18 AM 11:59"},
      {LocalTime(1999, 12, 31, 23, 59), "1999-12-31 PM 11:59"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLocalTime(c.time), c.text) << c.text;
}

TEST(DisplayFormatTest, FileTimesAreShownInLocalTime) {
  EXPECT_EQ(FormatFileTime(LocalFileTime(2009, 4, 18, 0, 5)), "2009-04-18 AM 12:05");
  // Beyond what a system time can hold.
  const FILETIME invalid{0xFFFFFFFFu, 0xFFFFFFFFu};
  EXPECT_EQ(FormatFileTime(invalid), "");
}

// The zone read once for a page converts times of every season as the
// system's own conversion of each time does (daylight saving included).
TEST(DisplayFormatTest, OneFormatterConvertsEverySeasonAsTheSystemDoes) {
  const FileTimeFormatter formatter;
  for (WORD year : {2009, 2024}) {
    for (WORD month = 1; month <= 12; ++month) {
      SYSTEMTIME utc{};
      utc.wYear = year;
      utc.wMonth = month;
      // Day 28 exists in every month; at 01:30 UTC, zones far enough west are still on day 27.
      utc.wDay = 28;
      utc.wHour = 1;
      utc.wMinute = 30;
      FILETIME time{};
      ASSERT_TRUE(SystemTimeToFileTime(&utc, &time));
      SYSTEMTIME local{};
      ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
      // Append adds to the text, so each month starts with an empty string.
      std::string text;
      formatter.Append(text, time);
      EXPECT_EQ(text, FormatLocalTime(local)) << year << "-" << month;
    }
  }
}

}  // namespace
}  // namespace Oxlet
