/*
 * Runs the two folder scans against real folders and checks which files become items, under which
 * captions and at which depth. The start menu scan keeps the folder structure as nested groups,
 * while the scan for executables puts its finds into one flat group and leaves the making of each
 * item to a callback. Both are also given a missing folder, which must leave the group empty.
 */
#include "orbisk/app/start_list_scans.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/library/tests/test_files.h"

namespace {

std::vector<std::wstring> Captions(const TStartFolder* folder) {
  std::vector<std::wstring> captions;
  for (TStartItem* item : folder->Items()) captions.push_back(item->Caption());
  // The order in which a folder lists its files is not part of the test, so the captions are
  // sorted before they are compared.
  std::sort(captions.begin(), captions.end());
  return captions;
}

TEST(StartMenuScan, FoldersBecomeGroupsAndHiddenOrSystemFilesStayOut) {
  std::wstring folder = MakeTestFolder(L"StartMenuScan");
  CreateDirectoryW((folder + L"Accessories").c_str(), nullptr);
  WriteAll(folder + L"Editor.lnk", "link");
  WriteAll(folder + L"read.me.txt", "text");
  WriteAll(folder + L"desktop.ini", "[.ShellClassInfo]");
  // Attributes are set after the content is written, since opening an existing hidden or system
  // file for rewriting can be refused.
  SetFileAttributesW((folder + L"desktop.ini").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  WriteAll(folder + L"hidden.lnk", "link");
  SetFileAttributesW((folder + L"hidden.lnk").c_str(), FILE_ATTRIBUTE_HIDDEN);
  WriteAll(folder + L"system.lnk", "link");
  SetFileAttributesW((folder + L"system.lnk").c_str(), FILE_ATTRIBUTE_SYSTEM);
  WriteAll(folder + L"Accessories\\Calculator.lnk", "link");

  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  ScanStartMenuFolder(root.get(), folder);
  // Only the last extension is cut from a caption, so read.me.txt becomes read.me, and a folder
  // keeps its whole name.
  EXPECT_EQ(Captions(root.get()), (std::vector<std::wstring>{L"Accessories", L"Editor", L"read.me"}));
  for (TStartItem* item : root->Items()) {
    if (auto* group = dynamic_cast<TStartFileFolder*>(item)) {
      ASSERT_EQ(group->GetCount(), 1);
      auto* calculator = dynamic_cast<TStartFile*>(group->GetItem(0));
      ASSERT_NE(calculator, nullptr);
      EXPECT_EQ(calculator->Caption(), L"Calculator");
      EXPECT_EQ(calculator->Path(), folder + L"Accessories\\Calculator.lnk");
      // The root is at depth 0 and the Accessories group at 1, which puts its link at 2.
      EXPECT_EQ(calculator->Level(), 2);
    } else if (item->Caption() == L"Editor") {
      EXPECT_EQ(static_cast<TStartFile*>(item)->Path(), folder + L"Editor.lnk");
    }
  }

  TObjectPtr<TStartFileFolder> missing(TStartFileFolder::Create(nullptr, L""));
  ScanStartMenuFolder(missing.get(), folder + L"missing\\");
  EXPECT_EQ(missing->GetCount(), 0);
  RemoveTestFolder(folder);
}

// The scan fixture is made on the build machine when the tests are
// configured: scan\sub\setup.EXE, scan\tool.scr, scan\readme.txt and the
// link scan\sub\loop that leads back to scan.
TEST(ExecutableScan, OneFlatGroupAndALinkLoopIsNotEntered) {
  const std::wstring fixture = TEST_BINARY_DIR L"\\scan\\";
  DWORD loop = GetFileAttributesW((fixture + L"sub\\loop").c_str());
  // Without the link the test would pass and prove nothing about loops, so its presence is
  // required first.
  ASSERT_NE(loop, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(loop, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));

  TObjectPtr<TStartFileFolder> group(TStartFileFolder::Create(nullptr, L"picked"));
  std::vector<std::wstring> paths;
  ScanExecutables(fixture, group.get(), [&](TStartFolder* folder, const std::wstring& path) {
    paths.push_back(path);
    // The caption is the part after the last backslash, so sub\setup.EXE gives setup.EXE with its
    // extension and letter case kept.
    TStartFile* file = TStartFile::Create(folder, path.substr(path.rfind(L'\\') + 1));
    file->SetPath(path);
    return file;
  });
  std::sort(paths.begin(), paths.end());
  // Each program is reported once although the loop leads back to the same files. The upper-case
  // EXE counts as an executable and readme.txt does not.
  EXPECT_EQ(paths, (std::vector<std::wstring>{fixture + L"sub\\setup.EXE", fixture + L"tool.scr"}));
  EXPECT_EQ(Captions(group.get()), (std::vector<std::wstring>{L"setup.EXE", L"tool.scr"}));
  // Depth 1 for both shows that the subfolder sub made no group of its own.
  for (TStartItem* item : group->Items()) EXPECT_EQ(item->Level(), 1);

  TObjectPtr<TStartFileFolder> empty(TStartFileFolder::Create(nullptr, L""));
  ScanExecutables(fixture + L"missing\\", empty.get(), [](TStartFolder*, const std::wstring&) -> TStartFile* {
    // With no folder to read, the callback must not be called at all.
    ADD_FAILURE();
    return nullptr;
  });
  EXPECT_EQ(empty->GetCount(), 0);
}

}  // namespace
