/*
 * Makes a real folder on disk and checks that several spellings of one file's path end in one
 * name: the given prefix, a colon and the full long path in capitals. The folder has to exist
 * before its short and long forms are asked for, since Windows reads both from the file system. A
 * different file in the same folder must get a different name.
 */
#include "orbisk/library/instance_names.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "test_files.h"

namespace {

TEST(SingleInstanceName, GivesEverySpellingOfOneFileTheSameName) {
  std::wstring folder = MakeTestFolder(L"Instance Name");
  std::wstring longFolder = folder + L"Settings Folder With A Long Name";
  ASSERT_TRUE(CreateDirectoryW(longFolder.c_str(), nullptr));
  WriteAll(longFolder + L"\\Work.xml", "<start/>");
  wchar_t shortFolder[MAX_PATH] = {};
  ASSERT_GT(GetShortPathNameW(longFolder.c_str(), shortFolder, MAX_PATH), 0u);
  // Stops on a volume without 8.3 names, where both forms are equal and the short spellings would
  // test nothing.
  ASSERT_NE(std::wstring(shortFolder), longFolder);

  wchar_t savedCurrent[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, savedCurrent);
  SetCurrentDirectoryW(longFolder.c_str());

  wchar_t longForm[MAX_PATH] = {};
  // The path above the test folder may itself hold short parts, so the expected name starts from
  // the long form.
  ASSERT_GT(GetLongPathNameW(longFolder.c_str(), longForm, MAX_PATH), 0u);
  std::wstring upper = std::wstring(longForm) + L"\\Work.xml";
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  const std::wstring expected = L"Orbisk:" + upper;
  std::wstring forward = longFolder + L"/Work.xml";
  for (wchar_t& c : forward) {
    if (c == L'\\') c = L'/';
  }
  for (const std::wstring& spelling : {
           longFolder + L"\\Work.xml",
           std::wstring(shortFolder) + L"\\Work.xml",
           std::wstring(shortFolder) + L"\\work.XML",
           longFolder + L"\\..\\Settings Folder With A Long Name\\.\\Work.xml",
           std::wstring(L"Work.xml"),  // relative to the current folder
           forward,
       }) {
    EXPECT_EQ(SingleInstanceName(L"Orbisk", spelling), expected) << spelling;
  }
  // A file that does not exist yet: its existing folder still counts in
  // its long form.
  EXPECT_EQ(SingleInstanceName(L"Orbisk", std::wstring(shortFolder) + L"\\New.xml"),
            L"Orbisk:" + upper.substr(0, upper.size() - 8) + L"NEW.XML");
  EXPECT_NE(SingleInstanceName(L"Orbisk", longFolder + L"\\Other.xml"), expected);

  // Windows does not remove a folder that is a process's current one, so this step comes before
  // the clean-up.
  SetCurrentDirectoryW(savedCurrent);
  RemoveTestFolder(folder);
}

}  // namespace
