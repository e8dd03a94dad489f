/*
 * Checks the texts made from byte counts, frequencies, joined strings and times of day. Separators
 * are passed in as settings, so the results do not depend on the regional options of the machine.
 */
#include "orbisk/library/text_formats.h"

#include <gtest/gtest.h>

namespace {

TFormatSettings PointAndComma() {
  TFormatSettings settings;
  settings.DecimalSeparator = L'.';
  settings.ThousandSeparator = L',';
  return settings;
}

TEST(FormatByteSize, WritesBytesBelow1000AndScaledUnitsAbove) {
  struct Case {
    int64_t count;
    std::wstring text;
  };
  const int64_t kGB = 1073741824;
  // The unit changes at 1000 but the divisor is 1024, so 1000 bytes give 0.98 KB. Decimals follow
  // the value before rounding: 10239 / 1024 is just below 10 and keeps two, showing 10.00, while
  // 10240 gives 10.0. From 100 on there are none. GB is the largest unit, so bigger counts get a
  // thousands separator.
  const Case cases[] = {
      {0, L"0 Byte"},           {999, L"999 Byte"},          {1000, L"0.98 KB"},
      {10239, L"10.00 KB"},     {10240, L"10.0 KB"},         {102400, L"100 KB"},
      {1023999, L"1,000 KB"},   {1048576, L"1.00 MB"},       {104857600, L"100 MB"},
      {5 * kGB, L"5.00 GB"},    {100 * kGB, L"100 GB"},      {2048 * kGB, L"2,048 GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatByteSize(c.count, PointAndComma()), c.text) << c.count;
  TFormatSettings german;
  german.DecimalSeparator = L',';
  german.ThousandSeparator = L'.';
  EXPECT_EQ(FormatByteSize(1536, german), L"1,50 KB");
  EXPECT_EQ(FormatByteSize(2048 * kGB, german), L"2.048 GB");
}

TEST(FormatFrequency, UsesDecimalUnits) {
  struct Case {
    int64_t hertz;
    std::wstring text;
  };
  // Here both the threshold and the divisor are 1000, and values beyond GHz stay in GHz.
  const Case cases[] = {
      {999, L"999 Hz"},          {1000, L"1.00 KHz"},       {25000, L"25.0 KHz"},
      {133000000, L"133 MHz"},   {2400000000, L"2.40 GHz"}, {1500000000000, L"1,500 GHz"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFrequency(c.hertz, PointAndComma()), c.text) << c.hertz;
}

TEST(JoinTexts, PutsTheSeparatorOnlyBetweenTwoTexts) {
  EXPECT_EQ(JoinTexts(L"a", L"b", L", "), L"a, b");
  EXPECT_EQ(JoinTexts(L"", L"b", L", "), L"b");
  EXPECT_EQ(JoinTexts(L"a", L"", L", "), L"a");
  EXPECT_EQ(JoinTexts(L"", L"", L", "), L"");
}

TEST(FormatClockTime, ShowsTheTimeOfDay) {
  EXPECT_EQ(FormatClockTime(0), L"00:00:00");
  // Milliseconds are cut off, not rounded.
  EXPECT_EQ(FormatClockTime(1999), L"00:00:01");
  EXPECT_EQ(FormatClockTime((13 * 3600 + 5 * 60 + 9) * 1000LL), L"13:05:09");
  // Full days drop out: 86461 seconds less 86400 leave 61, which is one minute and one second.
  EXPECT_EQ(FormatClockTime((24 * 3600 + 61) * 1000LL), L"00:01:01");
}

}  // namespace
