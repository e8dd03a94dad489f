/*
 * Checks the text helpers: parsing and printing numbers, trimming and case, UTF-8 conversion,
 * replacing and filling placeholders. The parsers return false on bad text rather than throw, and
 * most cases come from tables.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "vcl/text_utils.h"

namespace {

TEST(TextUtils, ParsesIntegersLikeTheLibrary) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},           {"-17", true, -17},         {"+5", true, 5},
      {"$FF", true, 255},       {"0x10", true, 16},         {"$FFFFFFFF", true, -1},
      {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0},
      {"", false, 0},           {"x", false, 0},            {"1 2", false, 0},
      {"$", false, 0},          {"$100000000", false, 0},   {"12a", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = 0;
    // Hex digits fill all 32 bits, so $FFFFFFFF comes out as -1 and $100000000 is too long;
    // decimal text keeps to the signed range. The value is compared only after success.
    EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  int64_t big = 0;
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", big));
  EXPECT_EQ(big, INT64_MIN);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", big));
}

TEST(TextUtils, FormatsAndParsesFloatsInTheDefaultScientificForm) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.50000000000000E+0000"},
      {0, "0.00000000000000E+0000"},
      {-0.001, "-1.00000000000000E-0003"},
      {123456789012345.0, "1.23456789012345E+0014"},
      {1e300, "1.00000000000000E+0300"},
  };
  for (const Case& c : cases) {
    // The form has 15 significant digits, enough for these values to come back exactly equal.
    EXPECT_EQ(FloatToStrDefault(c.value), c.text);
    double back = 0;
    EXPECT_TRUE(TryStrToFloat(c.text, back)) << c.text;
    EXPECT_EQ(back, c.value) << c.text;
  }
  double value = 0;
  EXPECT_TRUE(TryStrToFloat("2.5", value));
  EXPECT_EQ(value, 2.5);
  EXPECT_TRUE(TryStrToFloat("-.5", value));
  EXPECT_EQ(value, -0.5);
  // The whole text has to be a number with a decimal point, so even a trailing blank is refused.
  for (const char* bad : {"", "1,5", "abc", "1e", "0x10", "inf", "nan", "1.5 "}) {
    EXPECT_FALSE(TryStrToFloat(bad, value)) << bad;
  }
}

TEST(TextUtils, TrimsFoldsCaseAndFormatsHex) {
  EXPECT_EQ(Trim(std::string(" \t a b \r\n")), "a b");
  EXPECT_EQ(Trim(std::wstring(L"  ")), L"");
  EXPECT_EQ(AnsiLowerCase("HotKeyCode"), "hotkeycode");
  // By plain character codes "a" (97) would come after "A" (65); folding leaves c before D to
  // decide.
  EXPECT_EQ(AnsiCompareText("abc", "ABD"), -1);
  EXPECT_TRUE(AnsiSameText("Main", "mAIN"));
  EXPECT_EQ(IntToHex(0xA0A0FF, 6), "A0A0FF");
  // The digit count is a minimum: FF is not cut to one digit.
  EXPECT_EQ(IntToHex(0xFF, 1), "FF");
  EXPECT_EQ(WideToUtf8(L"\u00e9"), "\xc3\xa9");
  EXPECT_EQ(Utf8ToWide("\xed\x95\x9c"), L"\uD55C");
}

TEST(TextUtils, ReplacesEveryOccurrenceIgnoringCase) {
  EXPECT_EQ(WideReplaceText(L"%Path%;%PATH%;x", L"%path%", L"C:\\bin"), L"C:\\bin;C:\\bin;x");
  EXPECT_EQ(WideReplaceText(L"aaa", L"aa", L"b"), L"ba");     // left to right, no overlaps
  EXPECT_EQ(WideReplaceText(L"%a%", L"%A%", L"%a%"), L"%a%");  // the value is not searched again
  // An empty search text matches nowhere, so the text stays as it is.
  EXPECT_EQ(WideReplaceText(L"abc", L"", L"x"), L"abc");
}

TEST(TextUtils, FormatsTranslatedTextsWithTheirArgumentsOnly) {
  EXPECT_EQ(WideFormat(L"%s reminds of %d items", {L"Orbisk", L"2"}), L"Orbisk reminds of 2 items");
  // A doubled percent sign prints one and uses up no argument.
  EXPECT_EQ(WideFormat(L"%d%% of %s", {L"50", L"C:"}), L"50% of C:");
  // Placeholders left over when the arguments run out stay in the text, so a faulty translation
  // can't read past the list.
  EXPECT_EQ(WideFormat(L"%s and %s and %x", {L"one"}), L"one and %s and %x");
  EXPECT_EQ(WideFormat(L"ends with %", {}), L"ends with %");
}

}  // namespace
