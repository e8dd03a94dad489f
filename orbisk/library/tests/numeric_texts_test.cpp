/*
 * Tests the functions beneath the numeric edits without creating a window: parsing, formatting,
 * key filtering and text replacement. Most tests run a table of cases through one function.
 * Options, ranges and separators are passed in as arguments, so the results do not depend on the
 * machine's locale. Parsing returns validity and also writes a value for invalid texts, and the
 * tables check both.
 */
#include "orbisk/library/numeric_texts.h"

#include <gtest/gtest.h>

#include <climits>

#include "orbisk/library/wide_string_utils.h"

namespace {

TEST(IntText, ParsesDigitsBelowTheBase) {
  const TVelmarNumEditOptions none;
  // On invalid text the value is what was read before the offending digit. "12G" gives 1 * 16 + 2
  // = 18, and "2147483648" stops at 214748364 because one more digit would overflow. A lone minus
  // is valid and reads as 0.
  struct Case {
    const wchar_t* text;
    int base;
    bool valid;
    int value;
  } cases[] = {
      {L"255", 10, true, 255},
      {L"  -42 ", 10, true, -42},
      {L"FF", 16, true, 255},
      {L"ff", 16, false, 0},    // upper case only; the edit upper-cases typed keys
      {L"12G", 16, false, 0x12},  // the valid beginning stays
      {L"102", 2, false, 2},
      {L"-", 10, true, 0},
      {L"2147483647", 10, true, INT_MAX},
      {L"-2147483648", 10, true, INT_MIN},
      {L"2147483648", 10, false, 214748364},
      {L"99999999999", 10, false, 999999999},  // beyond 32 bits: invalid, no wrap
      {L"FFFFFFFF", 16, false, 0x0FFFFFFF},
  };
  for (const Case& c : cases) {
    // No case expects -1, so a parser that left its output untouched would be noticed, for invalid
    // texts as well.
    int value = -1;
    EXPECT_EQ(ParseIntText(c.text, c.base, none, L'*', 0, value), c.valid) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(IntText, EmptyAndSpecialTextsNeedTheirOptions) {
  struct Case {
    const wchar_t* text;
    TVelmarNumEditOptions options;
    bool valid;
  } cases[] = {
      {L"", {}, false},
      {L"", {vneEmptyAllowed}, true},
      {L"  ", {vneEmptyAllowed}, true},
      {L"*", {vneEmptyAllowed}, false},
      {L"*", {vneSpecialAllowed}, true},
      {L"**", {vneSpecialAllowed}, false},
  };
  for (const Case& c : cases) {
    int value = -1;
    EXPECT_EQ(ParseIntText(c.text, 10, c.options, L'*', IntEmptyValue(1, 10), value), c.valid) << c.text;
    // The value is compared only for valid texts, where an empty or special text must yield the
    // empty value passed in.
    if (c.valid) {
      EXPECT_EQ(value, 1) << c.text;
    }
  }
  // The empty value is 0 if the range contains it and otherwise the minimum. For -10 to -1 that is
  // -10, not the end nearer to zero.
  EXPECT_EQ(IntEmptyValue(1, 10), 1);
  EXPECT_EQ(IntEmptyValue(-10, -1), -10);
  EXPECT_EQ(IntEmptyValue(-10, 10), 0);
  EXPECT_EQ(FloatEmptyValue(0.5, 2), 0.5);
  EXPECT_EQ(FloatEmptyValue(-1, 1), 0.0);
}

TEST(IntText, FormatsAndPadsToTheEditsLength) {
  EXPECT_EQ(FormatIntText(255, 16), L"FF");
  EXPECT_EQ(FormatIntText(-5, 2), L"-101");
  // INT_MIN has no positive counterpart in an int, so formatting by simply negating the value
  // would overflow.
  EXPECT_EQ(FormatIntText(INT_MIN, 10), L"-2147483648");
  EXPECT_EQ(FormatIntText(0, 7), L"0");
  EXPECT_EQ(IntMaxLength(0, 0xFFFFFF, 16), 6);
  // The longer of the two limits counts: "-100" takes four characters, "100" three.
  EXPECT_EQ(IntMaxLength(-100, 100, 10), 4);
  struct Case {
    int value, base, minValue, maxValue;
    const wchar_t* text;
  } cases[] = {
      {255, 16, 0, 0xFFFFFF, L"0000FF"},
      {5, 10, -100, 100, L"005"},
      {-5, 10, -100, 100, L"-005"},
      {100, 10, -100, 100, L"100"},
      {7, 10, 0, 1000, L"0007"},
      {-7, 10, -5000, 10, L"-0007"},
  };
  for (const Case& c : cases) {
    // The last argument says whether one character of the length belongs to the sign. For -5000 to
    // 10 the length is 5, so -7 gets four digits and becomes -0007, while 0 to 1000 pads 7 to the
    // full four.
    EXPECT_EQ(FormatFixedIntText(c.value, c.base, IntMaxLength(c.minValue, c.maxValue, c.base), c.minValue < 0),
              c.text)
        << c.value;
  }
}

TEST(FloatText, ReadsAndWritesWithTheLocaleSeparator) {
  double value = 0;
  EXPECT_TRUE(ParseFloatText(L" 12,5 ", {}, L'*', 0, value, {L',', L'.'}));
  EXPECT_EQ(value, 12.5);
  // The first separator is the decimal one. The second, here the point, is not skipped as a
  // thousands separator but makes the text invalid.
  EXPECT_FALSE(ParseFloatText(L"12.5", {}, L'*', 0, value, {L',', L'.'}));
  EXPECT_FALSE(ParseFloatText(L"12a", {}, L'*', 0, value, {L'.', L','}));
  EXPECT_TRUE(ParseFloatText(L"-1.5E2", {}, L'*', 0, value, {L'.', L','}));
  EXPECT_EQ(value, -150);
  EXPECT_TRUE(ParseFloatText(L"", {vneEmptyAllowed}, L'*', 0.25, value, {L'.', L','}));
  EXPECT_EQ(value, 0.25);
  EXPECT_EQ(FormatFloatText(0, true, 2, {L'.', L','}), L"0.00");
  EXPECT_EQ(FormatFloatText(12.345, true, 1, {L',', L'.'}), L"12,3");
  EXPECT_EQ(FormatFloatText(1234567.5, true, 0, {L'.', L','}), L"1234568");  // no thousands separators
  // With false the digits argument has no effect and the shortest form is written. With true it
  // sets the number of decimals, as in 0.00 above.
  EXPECT_EQ(FormatFloatText(0.1 + 0.2, false, 2, {L'.', L','}), L"0.3");      // 15 significant digits
  EXPECT_EQ(FormatFloatText(1e20, false, 2, {L'.', L','}), L"1E20");
}

TEST(NumericKeys, PassDigitsOfTheBaseAndWhatTheRangeAllows) {
  const TVelmarKeyContext plain;
  TVelmarKeyContext negative;
  negative.MinNegative = true;
  TVelmarKeyContext special;
  special.SpecialAllowed = true;
  // Differs from special only in the flag set below, which shows that the special character needs
  // both conditions.
  TVelmarKeyContext specialEmpty = special;
  specialEmpty.EmptyOrAllSelected = true;
  struct Case {
    wchar_t key;
    int base;
    const TVelmarKeyContext* context;
    bool allowed;
    wchar_t received;
  } cases[] = {
      {L'f', 16, &plain, true, L'F'},  {L'F', 16, &plain, true, L'F'},   {L'g', 16, &plain, false, L'G'},
      {L'9', 8, &plain, false, L'9'},  {L'7', 8, &plain, true, L'7'},    {L'-', 10, &plain, false, L'-'},
      {L'-', 10, &negative, true, L'-'}, {L'\b', 10, &plain, true, L'\b'}, {L'\r', 10, &plain, false, L'\r'},
      {L'*', 10, &special, false, L'*'}, {L'*', 10, &specialEmpty, true, L'*'}, {L'*', 10, &plain, false, L'*'},
  };
  for (const Case& c : cases) {
    // The function changes the key it is given, so it works on a copy. Upper-casing happens even
    // for refused keys: g comes back as G although base 16 does not allow it.
    wchar_t key = c.key;
    EXPECT_EQ(IsIntKeyAllowed(key, c.base, *c.context), c.allowed) << int(c.key);
    EXPECT_EQ(key, c.received) << int(c.key);
  }
  EXPECT_TRUE(IsFloatKeyAllowed(L',', L',', plain));
  EXPECT_FALSE(IsFloatKeyAllowed(L'.', L',', plain));
  // Exponents can be parsed but not typed: e is refused here, while "-1.5E2" is accepted as text.
  EXPECT_FALSE(IsFloatKeyAllowed(L'e', L'.', plain));
  EXPECT_TRUE(IsFloatKeyAllowed(L'-', L'.', negative));
  EXPECT_FALSE(IsFloatKeyAllowed(L'\r', L'.', plain));
}

TEST(WideStringReplace, HonoursReplaceAllAndIgnoreCase) {
  const std::wstring text = L"a<POS>b<pos>";
  EXPECT_EQ(WideStringReplace(text, L"<pos>", L"5", vrfReplaceAll | vrfIgnoreCase), L"a5b5");
  EXPECT_EQ(WideStringReplace(text, L"<pos>", L"5", vrfReplaceAll), L"a<POS>b5");
  EXPECT_EQ(WideStringReplace(text, L"<pos>", L"5", vrfIgnoreCase), L"a5b<pos>");
  // An empty pattern matches nothing and returns the text unchanged.
  EXPECT_EQ(WideStringReplace(text, L"", L"5", vrfReplaceAll), text);
  EXPECT_EQ(WideStringReplace(text, L"<x>", L"5", vrfReplaceAll), text);
  // The first two letters become b and the search resumes behind them, where a single a is left,
  // so the result is "ba".
  EXPECT_EQ(WideStringReplace(L"aaa", L"aa", L"b", vrfReplaceAll), L"ba");  // the search goes on after a match
  EXPECT_EQ(WideUpperCase(L"a\u00e9z"), L"A\u00c9Z");
}

}  // namespace
