/*
 * Checks FormatNumber with settings passed in and with the global FormatSettings, which start from
 * the user's locale.
 */
#include "vcl/format_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatNumber, RoundsHalfAwayFromZeroAndGroupsThousands) {
  struct Case {
    double value;
    int decimals;
    std::wstring text;
  };
  const Case cases[] = {
      {0.9765625, 2, L"0.98"}, {10.0, 1, L"10.0"},       {2048.0, 0, L"2,048"},     {0.125, 2, L"0.13"},
      {1234567.891, 2, L"1,234,567.89"}, {999.5, 0, L"1,000"}, {-1234.5, 1, L"-1,234.5"}, {-0.001, 2, L"0.00"},
      {2.675, 2, L"2.68"},     {0, 0, L"0"},
  };
  TFormatSettings settings;
  // 2.675 is stored slightly below that value, yet must give 2.68, so rounding cannot work on the
  // exact binary value.
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.decimals, settings), c.text) << c.value;
  settings.DecimalSeparator = L',';
  settings.ThousandSeparator = L'.';
  EXPECT_EQ(FormatNumber(1234567.891, 2, settings), L"1.234.567,89");
  // A zero separator turns grouping off.
  settings.ThousandSeparator = 0;
  EXPECT_EQ(FormatNumber(1234.5, 1, settings), L"1234,5");
}

TEST(FormatSettings, FollowTheUsersLocaleAtStartAndCanBeChanged) {
  TFormatSettings locale = GetLocaleFormatSettings();
  EXPECT_EQ(FormatSettings.DecimalSeparator, locale.DecimalSeparator);
  // FormatSettings is global, so it is put back for later tests.
  TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = L'#';
  EXPECT_EQ(FormatNumber(1.5, 1), L"1#5");
  FormatSettings = saved;
}

}  // namespace
