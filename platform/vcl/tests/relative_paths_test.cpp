/*
 * Checks ExtractRelativePath against a table of drive and network paths.
 */
#include <gtest/gtest.h>

#include "vcl/file_utils.h"

namespace {

TEST(FileNames, RelativePathsFromAFolder) {
  struct Case {
    const wchar_t* Base;
    const wchar_t* Dest;
    const wchar_t* Expected;
  } cases[] = {
      {L"E:\\", L"E:\\Tools\\Orbisk.exe", L"Tools\\Orbisk.exe"},
      {L"e:\\tools\\", L"E:\\Tools\\Orbisk.exe", L"Orbisk.exe"},
      {L"E:\\Data\\", L"E:\\Tools\\Orbisk.exe", L"..\\Tools\\Orbisk.exe"},
      {L"E:\\Data\\Sub\\Settings.xml", L"E:\\Tools\\Orbisk.exe", L"..\\..\\Tools\\Orbisk.exe"},
      {L"E:\\Tools\\Deep\\", L"E:\\Tools\\Orbisk.exe", L"..\\Orbisk.exe"},
      {L"F:\\", L"E:\\Tools\\Orbisk.exe", L"E:\\Tools\\Orbisk.exe"},
      {L"\\\\server\\share\\", L"\\\\server\\share\\a\\b.exe", L"a\\b.exe"},
      {L"\\\\server\\other\\", L"\\\\server\\share\\a\\b.exe", L"\\\\server\\share\\a\\b.exe"},
      {L"E:\\", L"\\\\server\\share\\b.exe", L"\\\\server\\share\\b.exe"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractRelativePath(c.Base, c.Dest), c.Expected) << c.Base;
}

}  // namespace
