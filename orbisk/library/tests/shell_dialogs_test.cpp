#include "orbisk/library/shell_dialogs.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <atomic>
#include <thread>
#include <vector>

#include "test_files.h"

namespace {

TEST(FolderPicker, AcceptsByValidatorRequiredFileOrExistence) {
  std::wstring folder = MakeTestFolder(L"Picker");
  std::wstring bare = folder.substr(0, folder.size() - 1);
  WriteAll(folder + L"Orbisk.exe", "MZ");
  auto never = [](const std::wstring&) { return false; };
  auto always = [](const std::wstring&) { return true; };
  EXPECT_TRUE(FolderPickerAccepts(bare, L"", nullptr));
  EXPECT_FALSE(FolderPickerAccepts(folder + L"missing", L"", nullptr));
  EXPECT_TRUE(FolderPickerAccepts(bare, L"Orbisk.exe", nullptr));
  EXPECT_FALSE(FolderPickerAccepts(bare, L"Other.exe", nullptr));
  EXPECT_FALSE(FolderPickerAccepts(bare, L"", never));              // the validator decides
  EXPECT_TRUE(FolderPickerAccepts(folder + L"missing", L"Orbisk.exe", always));
  RemoveTestFolder(folder);
}

BOOL CALLBACK FindDialog(HWND window, LPARAM data) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(data) = window;
  return FALSE;
}

// Finds the picker of the given thread, notes whether OK is enabled and
// presses Button; gives up after a few seconds.
void AnswerPicker(DWORD thread, int button, std::atomic<int>& okEnabled) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    Sleep(25);
    HWND dialog = nullptr;
    EnumThreadWindows(thread, &FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) continue;
    Sleep(200);  // the selection settles
    okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) ? 1 : 0;

    PostMessageW(dialog, WM_COMMAND, button, 0);
    return;
  }
}

TEST(FolderPicker, StartsAtTheGivenFolderAndAsksTheRuleAboutIt) {
  std::wstring folder = MakeTestFolder(L"Picked");
  std::wstring bare = folder.substr(0, folder.size() - 1);
  DWORD thread = GetCurrentThreadId();

  std::atomic<int> okEnabled{-1};
  std::thread answer(AnswerPicker, thread, IDOK, std::ref(okEnabled));
  std::wstring chosen = bare;
  EXPECT_TRUE(WideBrowseForFolder(nullptr, chosen, L"Pick", L"", nullptr, BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT, L""));
  answer.join();
  EXPECT_EQ(okEnabled, 1);
  EXPECT_EQ(chosen, bare);

  // Wine's picker enables OK by its own flags after the callback has
  // spoken, so only the question put to the rule is checked here.
  std::thread cancel(AnswerPicker, thread, IDCANCEL, std::ref(okEnabled));
  std::string ansi = "C:\\";
  std::vector<std::string> asked;
  auto validator = [&](const std::string& path) {
    asked.push_back(path);
    return false;
  };
  EXPECT_FALSE(BrowseForFolder(nullptr, ansi, "Pick", "", validator, BIF_RETURNONLYFSDIRS, ""));
  cancel.join();
  EXPECT_EQ(asked, std::vector<std::string>{"C:\\"});
  EXPECT_EQ(ansi, "C:\\");
  RemoveTestFolder(folder);
}

TEST(FileProperties, AreRefusedForAMissingFile) {
  EXPECT_FALSE(ShowFileProperties(nullptr, L"C:\\OrbiskNoSuchFolder\\missing.txt"));
}

}  // namespace
