/*
 * Creates shortcut files in a folder of its own, reads them back part by part, then checks both
 * kinds of failure: a failed read returns false, a failed write raises EOSError.
 */
#include "orbisk/library/shell_links.h"

#include <gtest/gtest.h>

#include "vcl/exceptions.h"

#include "test_files.h"

namespace {

TEST(ShellLinks, AreWrittenAndReadBackWithTheirParts) {
  std::wstring folder = MakeTestFolder(L"Links");
  std::wstring target = folder + L"Tools\\ed.exe";
  CreateDirectoryW((folder + L"Tools").c_str(), nullptr);
  WriteAll(target, "MZ");
  std::wstring link = folder + L"Menu\\Sub\\Ed.lnk";

  // Menu\Sub does not exist yet. The true flag has it created, while the same call with false into
  // the missing NoFolder raises EOSError below.
  CreateShellLink(link, target, L"-n \"a b.txt\"", true, 0, L"The editor");
  TVelmarShellLink read;
  ASSERT_TRUE(ReadShellLink(link, read, false));
  EXPECT_EQ(read.Path, target);
  EXPECT_EQ(read.Arguments, L"-n \"a b.txt\"");
  EXPECT_EQ(read.Description, L"The editor");
  EXPECT_EQ(read.WorkingFolder, folder + L"Tools");
  ASSERT_TRUE(ReadShellLink(link, read, true));
  EXPECT_EQ(read.Path, target);

  CreateShellLink(folder + L"Plain.lnk", target, L"", false, -1, L"");
  ASSERT_TRUE(ReadShellLink(folder + L"Plain.lnk", read, false));
  EXPECT_EQ(read.Arguments, L"");
  EXPECT_EQ(read.Description, L"");

  // The variable still holds the parts of Plain.lnk, so an empty Path shows that a failed read
  // clears it.
  EXPECT_FALSE(ReadShellLink(folder + L"missing.lnk", read, false));
  EXPECT_EQ(read.Path, L"");
  WriteAll(folder + L"text.lnk", "not a link");
  EXPECT_FALSE(ReadShellLink(folder + L"text.lnk", read, false));
  EXPECT_THROW(CreateShellLink(folder + L"NoFolder\\Ed.lnk", target, L"", false, 0, L""), EOSError);
  RemoveTestFolder(folder);
}

}  // namespace
