/*
 * Checks which names may become part of a file path and how a relative path is joined to a folder.
 * The tests go from the single segment to the whole relative path and then to the full path, where
 * ResolveBelow answers an empty string for a refusal.
 */
#include "foundation/safe_path.h"

#include <gtest/gtest.h>

#include <string>

namespace Oxlet {
namespace {

// Device names count in any letter case and up to the first dot, so "Nul.tar.gz" is refused as
// "Nul"; spaces before that dot do not help "CON .txt". COM and LPT need exactly one digit, so
// "COM10" and "LPT" pass. Percent signs are not decoded here.
TEST(SafePath, SegmentsThatNameADeviceOrLoseCharactersAreRefused) {
  struct Case {
    const wchar_t* segment;
    bool acceptable;
  } cases[] = {
      {L"", true},
      {L"report.pdf", true},
      {L"my file", true},
      {L".hidden", true},
      {L"a..b", true},
      {L"console", true},
      {L"COM10", true},
      {L"LPT", true},
      {L"%2e%2e", true},
      {L".", false},
      {L"..", false},
      {L"...", false},
      {L" ", false},
      {L". .", false},
      {L"name.", false},
      {L"name ", false},
      {L"x:y", false},
      {L"file::$DATA", false},
      {L"a\tb", false},
      {L"a\x7f", false},
      {L"a\x85", false},
      {L"CON", false},
      {L"con.txt", false},
      {L"Nul.tar.gz", false},
      {L"aux", false},
      {L"PRN.log", false},
      {L"COM0", false},
      {L"com9.x", false},
      {L"LPT1", false},
      {L"lpt\xB9", false},
      {L"CONIN$", false},
      {L"conout$.txt", false},
      {L"CON .txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAcceptableSegment(c.segment), c.acceptable) << c.segment;
}

TEST(SafePath, RelativePathsStartWithoutASeparator) {
  EXPECT_TRUE(IsAcceptableRelativePath(L""));
  EXPECT_TRUE(IsAcceptableRelativePath(L"a/b\\c.txt"));
  // Doubled and trailing separators give empty segments, which are acceptable.
  EXPECT_TRUE(IsAcceptableRelativePath(L"a//b/"));
  EXPECT_FALSE(IsAcceptableRelativePath(L"/a"));
  EXPECT_FALSE(IsAcceptableRelativePath(L"\\a"));
  EXPECT_FALSE(IsAcceptableRelativePath(L"a/../b"));
  EXPECT_FALSE(IsAcceptableRelativePath(L"a/con/b"));
}

TEST(SafePath, TheFullPathMustStayBelowTheFolder) {
  EXPECT_TRUE(IsPathBelow(L"C:\\share", L"C:\\share\\a"));
  EXPECT_TRUE(IsPathBelow(L"C:\\share", L"c:\\SHARE\\"));
  EXPECT_TRUE(IsPathBelow(L"C:", L"C:\\a"));
  // The folder itself is not below itself, and "C:\shared" only shares its first letters with
  // "C:\share"; a separator must follow the folder name.
  EXPECT_FALSE(IsPathBelow(L"C:\\share", L"C:\\share"));
  EXPECT_FALSE(IsPathBelow(L"C:\\share", L"C:\\shared\\a"));
  EXPECT_FALSE(IsPathBelow(L"C:\\share", L"C:\\share\\..\\x"));
  EXPECT_EQ(ResolveBelow(L"C:\\share\\", L"a/b.txt"), L"C:\\share\\a/b.txt");
  EXPECT_EQ(ResolveBelow(L"C:\\share", L""), L"C:\\share\\");
  EXPECT_EQ(ResolveBelow(L"C:\\share", L"../x"), L"");
}

}  // namespace
}  // namespace Oxlet
