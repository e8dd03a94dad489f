/*
 * Checks the conversions between UTF-8, wide text and Windows code pages. Table rows go through a
 * converter, and mostly both result and expectation pass through Hex, so a mismatch shows as
 * readable code units. Malformed input is expected to turn into "?" instead of failing, and an
 * embedded zero ends the text.
 */
#include "foundation/text_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace Oxlet {
namespace {

std::string Hex(const std::wstring& units) {
  std::string out;
  char buffer[8];
  for (wchar_t unit : units) {
    snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(unit));
    out += buffer;
  }
  return out;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char buffer[8];
  for (char byte : bytes) {
    // Without the cast a negative char would be widened with its sign and print as FFFFFFC3
    // instead of C3.
    snprintf(buffer, sizeof buffer, "%02X ", static_cast<unsigned char>(byte));
    out += buffer;
  }
  return out;
}

TEST(Utf8Decoding, StrictTableOfCases) {
  struct Case {
    const char* name;
    std::string bytes;
    // Expected "?" counts follow the bytes consumed. A sequence that starts well but is cut short
    // gives one, as F0 9F 98 does; an overlong one such as E0 81 9C gives one for each byte. An
    // encoded lone surrogate gives one for its three bytes, while a high and low pair encoded
    // separately is joined.
    std::wstring units;
  } cases[] = {
      {"ascii", "abc", L"abc"},
      {"two bytes", "\xC3\xA9", L"\u00E9"},
      {"three bytes", "\xE2\x82\xAC", L"\u20AC"},
      {"hangul behind an ED lead", "\xED\x95\x9C", L"\uD55C"},
      {"largest BMP", "\xEF\xBF\xBF", L"\uFFFF"},
      {"four bytes", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
      {"largest code point", "\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},
      {"cesu-8 pair", "\xED\xA0\xBD\xED\xB8\x80", L"\xD83D\xDE00"},
      {"lone high surrogate", "\xED\xA0\xBDx", L"?x"},
      {"lone low surrogate", "\xED\xB8\x80", L"?"},
      {"two high surrogates", "\xED\xA0\xBD\xED\xA0\xBD", L"??"},
      {"stray continuation", "\x80", L"?"},
      {"overlong slash", "\xC0\xAF", L"??"},
      {"overlong dot", "\xC0\xAE", L"??"},
      {"overlong backslash three bytes", "\xE0\x81\x9C", L"???"},
      {"overlong four bytes", "\xF0\x80\x80\xAF", L"????"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"????"},
      {"invalid lead bytes", "\xF8\xFF", L"??"},
      {"cut in the middle", "a\xE2\x82" "b", L"a?b"},
      {"cut at the end", "a\xC3", L"a?"},
      {"cut four-byte at the end", "\xF0\x9F\x98", L"?"},
      {"embedded zero", std::string("ab\0cd", 5), L"ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Utf8ToWide(c.bytes)), Hex(c.units)) << c.name;
  }
}

TEST(Utf8Decoding, CountsUnitsWithoutTerminating) {
  // The filler shows where writing stops: two bytes give one unit and four bytes give a surrogate
  // pair, three in all, so out[3] must keep its "#".
  wchar_t out[8] = {L'#', L'#', L'#', L'#', L'#', L'#', L'#', L'#'};
  EXPECT_EQ(Utf8Decode(out, "\xC3\xA9\xF0\x9F\x98\x80", 6), 3u);
  EXPECT_EQ(out[0], L'\u00E9');
  EXPECT_EQ(out[3], L'#');
  EXPECT_EQ(Utf8Decode(out, "", 0), 0u);
}

TEST(Utf8Encoding, TableOfCases) {
  struct Case {
    const char* name;
    // A surrogate is encoded only as a high unit followed by a low one; alone or reversed, each
    // becomes "?".
    std::wstring units;
    std::string bytes;
  } cases[] = {
      {"ascii", L"a/b", "a/b"},
      {"two bytes", L"\u00E9", "\xC3\xA9"},
      {"three bytes", L"\u20AC", "\xE2\x82\xAC"},
      {"hangul", L"\uD55C\uAD6D\uC5B4", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
      {"surrogate pair", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"lone high surrogate", L"\xD83Dx", "?x"},
      {"lone low surrogate", L"\xDE00", "?"},
      {"reversed pair", L"\xDE00\xD83D", "??"},
      {"embedded zero", std::wstring(L"ab\0cd", 5), "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(WideToUtf8(c.units)), Hex(c.bytes)) << c.name;
  }
  char out[16] = {};
  const wchar_t pair[] = {0xD83D, 0xDE00};
  EXPECT_EQ(Utf8Encode(out, pair, 2), 4u);
}

TEST(Utf8RoundTrip, EveryValidTextSurvives) {
  std::wstring text = L"Nimbrel \u00E9\u20AC\uD55C\uAD6D\uC5B4 \xD83D\xDE00 \xDBFF\xDFFF end";
  // Holds only for text whose surrogates are paired, since a lone one would come back as "?".
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
}

TEST(CodePageConversion, KoreanCodePage949) {
  struct Case {
    std::wstring wide;
    std::string narrow;
  } cases[] = {
      {L"\uD55C\uAD6D\uC5B4", "\xC7\xD1\xB1\xB9\xBE\xEE"},
      {L"abc", "abc"},
      {L"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(WideToCodePage(c.wide, 949)), Hex(c.narrow));
    EXPECT_EQ(Hex(CodePageToWide(c.narrow, 949)), Hex(c.wide));
  }
  // A character that code page 949 lacks becomes "_".
  EXPECT_EQ(WideToCodePage(L"a\u0E01b", 949), "a_b");
  EXPECT_EQ(WideToCodePage(std::wstring(L"ab\0cd", 5), 949), "ab");
  EXPECT_EQ(CodePageToWide(std::string("ab\0cd", 5), 949), L"ab");
  // 65001 is the Windows number for UTF-8.
  EXPECT_EQ(Hex(WideToCodePage(L"\u20AC\uD55C", 65001)), Hex(std::string("\xE2\x82\xAC\xED\x95\x9C")));
  // Code page 0 means the system's ANSI code page, which varies by machine, so the text is plain
  // ASCII.
  EXPECT_EQ(CodePageToWide("plain", 0), L"plain");
}

}  // namespace
}  // namespace Oxlet
