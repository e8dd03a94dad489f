// Orbisk.exe editing its start list, started by the test on the editing
// fixture in C:\orb\e: a group added through its editor, copied and pasted
// by the keys of the menu, and the saved file read back after "-exit".
// Keys with Ctrl go in as real input (the shortcuts read the key state);
// the dialog is found by its caption and its controls by name.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/control_names.h"
#include "vcl/text_utils.h"
#include "window_capture.h"

#include "edit_fixture.h"
#include "orbisk_process.h"

namespace {

const std::wstring kFolder = L"C:\\orb\\e\\";
const std::wstring kSettings = L"C:\\orb\\e\\s";
const wchar_t kShots[] = L"" TEST_BINARY_DIR "/screenshots";

struct TCaptionSearch {
  const std::wstring* caption;
  HWND found;
};

BOOL CALLBACK MatchCaption(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TCaptionSearch*>(data);
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  if (!IsWindowVisible(window) || *search->caption != text) return TRUE;
  search->found = window;
  return FALSE;
}

// The visible top-level window (of any process) with that caption.
HWND FindCaption(const std::wstring& caption) {
  TCaptionSearch search{&caption, nullptr};
  EnumWindows(&MatchCaption, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Ctrl with the key, as the user presses them.
void CtrlKey(WORD key) {
  INPUT keys[4] = {};
  const WORD codes[4] = {VK_CONTROL, key, key, VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, keys, sizeof(INPUT));
}

TEST(EditE2E, AddsAGroupAndPastesItsCopy) {
  RemoveTestFolder(kFolder);
  CreateDirectoryW(L"C:\\orb", nullptr);
  ASSERT_TRUE(CreateDirectoryW(kFolder.c_str(), nullptr));
  std::string xml = EditFixtureXml();
  xml.replace(xml.find("<showonstartup>False"), 20, "<showonstartup>True");
  WriteAll(kFolder + L"s.xml", xml);
  {
    TOrbisk orbisk(kSettings);
    ASSERT_TRUE(orbisk.WaitUntilUp());
    ASSERT_TRUE(WaitFor([&] { return orbisk.PanelVisible(); }));
    HWND panel = orbisk.Panel();
    HWND tree = FindChildByComponentName(panel, L"FileStringTree");
    ASSERT_NE(tree, nullptr);
    SetForegroundWindow(panel);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == panel; }));
    // z, the last row: the new group goes to the end of the list.
    PostMessageW(tree, WM_KEYDOWN, VK_END, 1);
    CtrlKey('G');
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = FindCaption(L"Edit group")) != nullptr; }));
    HWND name = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (name = FindChildByComponentName(dialog, L"NameEdit")) != nullptr; }));
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Added"));
    SendMessageW(FindChildByComponentName(dialog, L"OKButton"), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
    // The new group, now the last row: copied, and pasted into itself.
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == panel; }));
    PostMessageW(tree, WM_KEYDOWN, VK_END, 1);
    CtrlKey('C');
    CtrlKey('V');
    Sleep(300);
    SaveWindowScreenshot(panel, kShots, L"panel_after_paste", false);
    EXPECT_EQ(Request(kSettings + L" -exit"), 0u);
    EXPECT_EQ(orbisk.Wait(), 0u);
  }
  FreeAndNil(Settings);
  SettingsFileName = kFolder + L"s.xml";
  Settings = TApplicationSettings::Create(nullptr);
  Settings->Window->AddWindow("main", kWindowStoreSize | kWindowKeepVisible);
  Settings->LoadFromFile(SettingsFileName, kSettingsRootName);
  EXPECT_EQ(StartListOutline(Settings->Items), "G{x - y} z Added{Added{}}");
  FreeAndNil(Settings);
  RemoveTestFolder(kFolder);
}

}  // namespace
