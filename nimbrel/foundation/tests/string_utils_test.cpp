/*
 * Pins down the text helpers by exact results: formatting, replacing, percent and Base64 coding,
 * path pieces, splitting and number parsing. Several tables feed each row to two functions, which
 * shows where two relatives differ or that decoding undoes encoding. The tests share no state, and
 * the loops print the input of a failing row.
 */
#include "foundation/string_utils.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Oxlet {
namespace {

TEST(Formatting, FormatsIntoStringsAndCutsAtTheCapacity) {
  EXPECT_EQ(FormatWide(32, L"[%02d/%02d %02d:%02d:%02d] ", 1, 31, 9, 5, 0), L"[01/31 09:05:00] ");
  EXPECT_EQ(FormatWide(32, L"%s-%d", L"\uD55C", 5), L"\uD55C-5");
  // 1ull << 40 has only zeros in its low 32 bits, so an argument cut to 32 bits would print 0.
  EXPECT_EQ(FormatString(64, "%s:%d %llu", "host", 80, 1ull << 40), "host:80 1099511627776");
  // The capacity counts the terminator: 4 leaves room for three characters.
  EXPECT_EQ(FormatString(4, "%s", "abcdef"), "abc");
  EXPECT_EQ(FormatWide(4, L"%d", 123456), L"123");
  EXPECT_EQ(FormatString(0, "%d", 1), "");
}

// The search resumes behind each match, so "aaa" with "a" to "aa" ends at six letters and "aaaa"
// with "aa" to "b" gives two. An empty search string returns the text unchanged.
TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanningTheInsertion) {
  struct Case {
    const char *text, *search, *replacement, *result;
  } cases[] = {
      {"a+b+c", "+", " ", "a b c"}, {"aaa", "a", "aa", "aaaaaa"}, {"abab", "ab", "", ""},
      {"text", "", "x", "text"},    {"aaaa", "aa", "b", "bb"},     {"none", "x", "y", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.result) << c.text;
}

TEST(PercentCoding, DecodeTable) {
  struct Case {
    const char* text;
    bool repair;
    // Only the form variant reads "+" as a space, and an escaped plus survives it: "a+b%2B" gives
    // "a b+".
    const char* form;  // FormDecode result
    const char* url;   // UrlDecode result
  } cases[] = {
      {"a%2Fb", false, "a/b", "a/b"},
      {"%41", false, "A", "A"},
      {"%4a%4A", false, "JJ", "JJ"},
      {"100%", false, "100%", "100%"},
      {"%zz", false, "%zz", "%zz"},
      {"a%4", false, "a%4", "a%4"},
      {"a+b%2B", false, "a b+", "a+b+"},
      {"%ED%95%9C", true, "\xED\x95\x9C", "\xED\x95\x9C"},
      {"%C0%AF", true, "??", "??"},
      {"%C0%AF", false, "\xC0\xAF", "\xC0\xAF"},
      {"%FF%2e", true, "?.", "?."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormDecode(c.text, c.repair), c.form) << c.text;
    EXPECT_EQ(UrlDecode(c.text, c.repair), c.url) << c.text;
  }
}

TEST(PercentCoding, EncodeTable) {
  struct Case {
    const char *text, *encoded;
  } cases[] = {
      {"a/b_c.txt", "a/b_c.txt"},
      {"a b", "a%20b"},
      {"~", "%7e"},
      {"x|y+z", "x%7cy%2bz"},
      {"\xED\x95\x9C", "%ed%95%9c"},
      {"C:\\", "C%3a%5c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UrlEncode(c.text), c.encoded) << c.text;
    // The round trip works with UrlDecode because a space is written as %20 and a plus as %2b,
    // never as a bare "+".
    EXPECT_EQ(UrlDecode(UrlEncode(c.text), false), c.text) << c.text;
  }
}

TEST(PathPieces, FileNamesAndExtensions) {
  struct Case {
    // One trailing separator is ignored for the name, and the extension is looked for in the last
    // piece only, so the dot in "dir.v2\file" does not count.
    const char *path, *name, *extension;
  } cases[] = {
      {"C:\\share\\folder\\", "folder", ""},
      {"a/b/c.txt", "c.txt", "txt"},
      {"name", "name", ""},
      {"archive.tar.gz", "archive.tar.gz", "gz"},
      {"dir.v2\\file", "file", ""},
      {"file.", "file.", ""},
      {"\\\\", "", ""},
      {"", "", ""},
      {"/x/.hidden", ".hidden", "hidden"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExtension(c.path), c.extension) << c.path;
  }
}

TEST(PathPieces, CombiningParentsAndSafety) {
  EXPECT_EQ(CombinePath(L"C:\\share", L"sub\\file.txt"), L"C:\\share\\sub\\file.txt");
  EXPECT_EQ(CombinePath(L"C:\\share\\", L"a\\..\\b\\.\\c"), L"C:\\share\\b\\c");
  EXPECT_EQ(CombinePathNarrow("C:\\share", "x\\..\\y"), "C:\\share\\y");
  EXPECT_EQ(GetParentPath(L"C:\\share\\file.txt"), L"C:\\share");
  // A trailing separator counts as the last cut, so the parent of "C:\share\sub\" is the same
  // folder without it.
  EXPECT_EQ(GetParentPathNarrow("C:\\share\\sub\\"), "C:\\share\\sub");

  struct Case {
    const char* path;
    // Behind a slash or backslash, ".." as a whole segment makes the answer false; "..b", "b.."
    // and "..." are ordinary names.
    bool safe;
  } cases[] = {
      {"a/b", true},     {"a/../b", false}, {"a\\..\\b", false}, {"a/..", false},    {"../a", true},
      {"a/..b", true},   {"a/b..", true},   {"a/.../b", true},   {"a\\../b", false}, {"", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeSubPath(c.path), c.safe) << c.path;
}

TEST(TextPieces, TrimLowerSplitAndGroup) {
  EXPECT_EQ(TrimBlanks(" \t key \r\n"), "key");
  EXPECT_EQ(TrimBlanks(" \r\n\t "), "");
  std::string text = "MiXeD \xC3\x89-Case";
  MakeLower(text);
  // Only ASCII letters are lowered: the two bytes of the accented capital stay as they are.
  EXPECT_EQ(text, "mixed \xC3\x89-case");

  struct Split {
    const char* text;
    // Empty pieces are kept, so n separators give n + 1 pieces; an empty text is the exception and
    // gives none.
    std::vector<std::string> pieces;
  } splits[] = {
      {"", {}},
      {"a", {"a"}},
      {"a|b", {"a", "b"}},
      {"|", {"", ""}},
      {"a|", {"a", ""}},
      {"a||b", {"a", "", "b"}},
  };
  for (const Split& s : splits) EXPECT_EQ(SplitString(s.text, "|"), s.pieces) << s.text;
  std::vector<std::string> appended = {"first"};
  SplitString("x|y", "|", appended);
  EXPECT_EQ(appended, (std::vector<std::string>{"first", "x", "y"}));

  EXPECT_EQ(GroupDigits("1234567", 3), "1,234,567");
  // A length that is a multiple of the group size must not start with a comma.
  EXPECT_EQ(GroupDigits("123456", 3), "123,456");
  EXPECT_EQ(GroupDigits("123", 3), "123");
  EXPECT_EQ(GroupDigits("", 3), "");
}

TEST(ParseNumber, ReadsTheFirstDigitsAndReportsOverflow) {
  struct Case {
    const char* text;
    uint64_t value;
    bool overflow;
  } cases[] = {
      {"bytes=100-200", 100, false},
      {"no digits", 0, false},
      {"", 0, false},
      {"-42", 42, false},
      {"  0012x", 12, false},
      {"18446744073709551615", UINT64_MAX, false},
      {"18446744073709551616", UINT64_MAX, true},
      {"99999999999999999999999", UINT64_MAX, true},
  };
  for (const Case& c : cases) {
    // Starting from the opposite value proves that the call writes the flag in both outcomes.
    bool overflow = !c.overflow;
    EXPECT_EQ(ParseNumber(c.text, &overflow), c.value) << c.text;
    EXPECT_EQ(overflow, c.overflow) << c.text;
    EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
  }
}

TEST(Base64, ValidityAndDecoding) {
  struct Case {
    const char* text;
    bool valid;
    // Invalid text decodes to nothing, so an empty result alone does not tell it from an empty
    // input; IsValidBase64 does.
    std::string decoded;
  } cases[] = {
      {"", true, ""},
      {"dXNlcjpwYXNz", true, "user:pass"},
      {"YQ==", true, "a"},
      {"YWI=", true, "ab"},
      {"+/+/", true, "\xFB\xFF\xBF"},
      {"YWJj", true, "abc"},
      {"YWI", false, ""},
      {"YW=I", false, ""},
      {"Y===", false, ""},
      {"YW!=", false, ""},
      {"YQ=x", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidBase64(c.text), c.valid) << c.text;
    EXPECT_EQ(Base64Decode(c.text), c.decoded) << c.text;
  }
}

}  // namespace
}  // namespace Oxlet
