/*
 * Checks how start-list items turn their stored texts into full paths and image indexes. The first
 * test expands placeholders and resolves relative paths against a base folder that need not exist.
 * The icon test needs real files, so its fixture writes one into a temporary folder and makes an
 * image list. What an item answers is then compared with what that list gives for the same file
 * directly.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "orbisk/app/start_lists.h"
#include "orbisk/library/system_images.h"
#include "orbisk/library/system_utils.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/file_utils.h"

namespace {

TEST(StartFilePaths, PlaceholdersAndRelativePaths) {
  std::wstring windows = GetWindowsFolder();
  std::wstring system = GetSystemFolder();
  // The temp folder comes with a trailing backslash, but %temp% expands without one, so it is cut
  // off for the comparison.
  std::wstring temp = ExcludeTrailingPathDelimiter(GetTempFolder());
  struct Case {
    std::wstring text;
    std::wstring base;
    std::wstring expanded;
  } cases[] = {
      {L"%pdrive%\\Tools\\x.exe", L"E:\\data\\", L"E:\\Tools\\x.exe"},
      {L"%PDrive%\\Tools\\x.exe", L"E:\\data\\", L"E:\\Tools\\x.exe"},
      {L"%pdrive%\\a;%pdrive%\\b", L"\\\\srv\\share\\dir\\", L"\\\\srv\\share\\a;\\\\srv\\share\\b"},
      {L"%pdrive%\\x", L"data\\", L"\\x"},
      {L"%WINDOWS%\\notepad.exe", L"E:\\", windows + L"\\notepad.exe"},
      {L"%system%|%temp%|%tmp%", L"E:\\", system + L"|" + temp + L"|%tmp%"},
  };
  for (const Case& c : cases) EXPECT_EQ(TStartFile::ExpandPlaceholders(c.text, c.base), c.expanded) << c.text.c_str();

  TObjectPtr<TStartFile> file(TStartFile::Create(nullptr, L""));
  struct PathCase {
    std::wstring path;
    std::wstring full;
  } paths[] = {
      {L"Tools\\x.exe", L"E:\\data\\Tools\\x.exe"},
      {L"..\\x.exe", L"E:\\x.exe"},
      {L"%pdrive%\\Tools\\x.exe", L"E:\\Tools\\x.exe"},
      {L"D:\\x.exe", L"D:\\x.exe"},
  };
  for (const PathCase& p : paths) {
    file->SetPath(p.path);
    EXPECT_EQ(file->GetFullPath(L"E:\\data\\"), p.full) << p.path.c_str();
  }
}

class StartListIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = GetTempFolder() + L"orbisk_start_list_icons\\";
    ForceDirectories(folder_);
    WriteAll(folder_ + L"notes.txt", "text");
    images_.reset(TVelmarSystemImages::Create(nullptr));
  }
  void TearDown() override {
    // The file has to go first, because RemoveDirectoryW removes only an empty folder.
    DeleteFileW((folder_ + L"notes.txt").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  std::wstring folder_;
  TObjectPtr<TVelmarSystemImages> images_;
};

TEST_F(StartListIconTest, ItemsTakeTheIconsOfTheirFiles) {
  int text = images_->GetFileIconIndex(folder_ + L"notes.txt");
  int notepad = images_->GetFileIconIndex(GetWindowsFolder() + L"\\notepad.exe");
  int programs = images_->GetSpecialFolderIconIndex(1);
  // An item without an icon answers -1, so the lookups must succeed here or the comparisons below
  // could match on two failures.
  ASSERT_GE(text, 0);
  ASSERT_GE(notepad, 0);

  TObjectPtr<TStartFile> file(TStartFile::Create(nullptr, L""));
  file->SetPath(L"notes.txt");
  EXPECT_EQ(file->GetImageIndex(images_.get(), folder_), text);
  file->SetIcon(L"%windows%\\notepad.exe");  // the icon file wins
  EXPECT_EQ(file->GetImageIndex(images_.get(), folder_), notepad);
  // With the icon text empty the path decides again, and a file that does not exist gives -1.
  file->SetIcon(L"");
  file->SetPath(L"missing.exe");
  EXPECT_EQ(file->GetImageIndex(images_.get(), folder_), -1);

  TObjectPtr<TStartFileFolder> group(TStartFileFolder::Create(nullptr, L""));
  EXPECT_EQ(group->GetImageIndex(images_.get(), folder_), programs);
  group->SetIcon(L"notes.txt");
  EXPECT_EQ(group->GetImageIndex(images_.get(), folder_), text);
  group->SetIcon(L"%windows%\\notepad.exe");  // a group's icon keeps its placeholders
  EXPECT_EQ(group->GetImageIndex(images_.get(), folder_), programs);

  TObjectPtr<TStartSeparator> separator(TStartSeparator::Create(nullptr, L""));
  TObjectPtr<TStartNote> note(TStartNote::Create(nullptr, L""));
  EXPECT_EQ(separator->GetImageIndex(images_.get(), folder_), -1);
  EXPECT_EQ(note->GetImageIndex(images_.get(), folder_), -1);
}

}  // namespace
