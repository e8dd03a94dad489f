/*
 * Checks how a chosen path is turned into the one that is stored, and how the drive part of a path
 * is found. Each case is a pure function call on strings, without access to the disk.
 */
#include "orbisk/app/item_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ItemPaths, MakesPathsRelativeToTheSettingsFolderOnItsDriveInPortableMode) {
  const std::wstring settings = L"C:\\orb\\d\\Data\\";
  struct Case {
    const wchar_t* path;
    bool portable;
    const wchar_t* stored;
  };
  const Case cases[] = {
      {L"C:\\orb\\d\\Tools\\v.exe", true, L"..\\Tools\\v.exe"},
      {L"c:\\ORB\\d\\data\\sub\\x.txt", true, L"sub\\x.txt"},  // letter case aside
      {L"C:\\orb\\d\\Data", true, L"."},                       // the folder itself
      {L"C:\\orb\\d\\Data\\", true, L"."},
      {L"C:\\", true, L"..\\..\\.."},
      {L"C:\\Program Files\\x.exe", true, L"..\\..\\..\\Program Files\\x.exe"},
      {L"Z:\\tmp\\v.exe", true, L"Z:\\tmp\\v.exe"},  // another drive stays absolute
      {L"\\\\server\\share\\x.exe", true, L"\\\\server\\share\\x.exe"},
      {L"C:\\orb\\d\\Tools\\v.exe", false, L"C:\\orb\\d\\Tools\\v.exe"},  // local mode: as chosen
      {L"%pdrive%\\x.exe", true, L"%pdrive%\\x.exe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ItemPathFor(c.path, settings, c.portable), c.stored) << c.path;
  }
}

TEST(ItemPaths, KnowsTheDriveOfAPath) {
  EXPECT_EQ(PathDrive(L"C:\\x"), L"C:");
  // For a network path the server and share together act as the drive, and a server alone gives
  // none. Shares are compared without letter case, so both paths below count as one drive.
  EXPECT_EQ(PathDrive(L"\\\\srv\\share\\x"), L"\\\\srv\\share");
  EXPECT_EQ(PathDrive(L"\\\\srv"), L"");
  EXPECT_EQ(PathDrive(L"x\\y"), L"");
  EXPECT_EQ(RelativePath(L"\\\\srv\\share\\a\\", L"\\\\SRV\\share\\b\\c"), L"..\\b\\c");
}

}  // namespace
