#include "orbisk/library/shell_dialogs.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <commctrl.h>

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

// The caption of the item selected in the picker's folder tree.
std::wstring SelectedFolderName(HWND dialog) {
  HWND tree = FindWindowExW(dialog, nullptr, L"SysTreeView32", nullptr);
  if (!tree) return L"";
  HTREEITEM selected = TreeView_GetSelection(tree);
  if (!selected) return L"";
  wchar_t text[MAX_PATH] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = selected;
  item.pszText = text;
  item.cchTextMax = MAX_PATH;
  TreeView_GetItem(tree, &item);
  return text;
}

// Finds the picker of the given thread, waits until the tree has selected
// the named folder (when one is named; a loaded machine takes its time),
// notes whether OK is enabled and presses Button. A picker that never
// selects the named folder is cancelled instead; found tells which.
void AnswerPicker(DWORD thread, int button, std::atomic<int>& okEnabled, std::wstring selection,
                  std::atomic<bool>& found) {
  for (int attempt = 0; attempt < 400; ++attempt) {
    Sleep(25);
    HWND dialog = nullptr;
    EnumThreadWindows(thread, &FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) continue;
    bool selected = selection.empty();
    for (int wait = 0; !selected && wait < 200; ++wait) {
      selected = SelectedFolderName(dialog) == selection;
      if (!selected) Sleep(25);
    }
    found = selected;
    Sleep(200);  // the selection settles
    okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) ? 1 : 0;

    PostMessageW(dialog, WM_COMMAND, selected ? button : IDCANCEL, 0);
    return;
  }
}

TEST(FolderPicker, StartsAtTheGivenFolderAndAsksTheRuleAboutIt) {
  std::wstring folder = MakeTestFolder(L"Picked");
  std::wstring bare = folder.substr(0, folder.size() - 1);
  DWORD thread = GetCurrentThreadId();

  // Wine's picker now and then starts with no selection in its tree at
  // all; such a start is cancelled and the picker opened again.
  std::atomic<int> okEnabled{-1};
  std::atomic<bool> found{false};
  for (int attempt = 0; attempt < 3 && !found; ++attempt) {
    std::thread answer(AnswerPicker, thread, IDOK, std::ref(okEnabled), bare.substr(bare.rfind(L'\\') + 1),
                       std::ref(found));
    std::wstring chosen = bare;
    const bool picked =
        WideBrowseForFolder(nullptr, chosen, L"Pick", L"", nullptr, BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT, L"");
    answer.join();
    if (!found) continue;
    EXPECT_TRUE(picked);
    EXPECT_EQ(okEnabled, 1);
    EXPECT_EQ(chosen, bare);
  }
  EXPECT_TRUE(found);

  // Wine's picker enables OK by its own flags after the callback has
  // spoken, so only the question put to the rule is checked here.
  std::thread cancel(AnswerPicker, thread, IDCANCEL, std::ref(okEnabled), std::wstring(), std::ref(found));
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
