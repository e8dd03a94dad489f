// Orbisk.exe with its panel and its reminder pop-up, started by the test on
// files in C:\orb\p: the panel keeps its place and size across starts, and
// a note due at start is announced. Windows are found by EnumWindows and
// driven by posted messages and SetWindowPos.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/utility_windows.h"
#include "window_capture.h"

#include "orbisk_process.h"
#include "panel_fixture.h"

namespace {

const std::wstring kFolder = L"C:\\orb\\p\\";
const std::wstring kSettings = L"C:\\orb\\p\\s";
const wchar_t kShots[] = L"" TEST_BINARY_DIR "/screenshots";

// The text of a link window (asked with WM_GETTEXT) into the list in Data.
BOOL CALLBACK CollectLinkText(HWND child, LPARAM data) {
  if (IsWindowOfClass(child, L"TVelmarLink")) {
    wchar_t text[64] = {};
    SendMessageW(child, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
    reinterpret_cast<std::vector<std::wstring>*>(data)->push_back(text);
  }
  return TRUE;
}

class PanelE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveTestFolder(kFolder);
    CreateDirectoryW(L"C:\\orb", nullptr);
    ASSERT_TRUE(CreateDirectoryW(kFolder.c_str(), nullptr));
  }
  void TearDown() override {
    FreeAndNil(Settings);
    RemoveTestFolder(kFolder);
  }

  // The saved file as the program reads it (with the panel's placement).
  TApplicationSettings* LoadSaved() {
    FreeAndNil(Settings);
    SettingsFileName = kFolder + L"s.xml";
    Settings = TApplicationSettings::Create(nullptr);
    Settings->Window->AddWindow("main", kWindowStoreSize | kWindowKeepVisible);
    Settings->LoadFromFile(SettingsFileName, kSettingsRootName);
    return Settings;
  }
  static RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
  }
  static void End(TOrbisk& orbisk) {
    EXPECT_EQ(Request(kSettings + L" -exit"), 0u);
    EXPECT_EQ(orbisk.Wait(), 0u);
  }
};

TEST_F(PanelE2E, KeepsThePanelsPlaceAndSizeAcrossStarts) {
  WriteAll(kFolder + L"s.xml", PanelFixtureXml("<panel><showonstartup>True</showonstartup></panel>\n"));
  {
    TOrbisk first(kSettings);
    ASSERT_TRUE(first.WaitUntilUp());
    ASSERT_TRUE(WaitFor([&] { return first.PanelVisible(); }));
    HWND panel = first.Panel();
    SetWindowPos(panel, nullptr, 100, 120, 300, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT moved{100, 120, 400, 520};
    EXPECT_TRUE(WaitFor([&] {
      RECT rect = RectOf(panel);
      return EqualRect(&rect, &moved) != FALSE;
    }));
    Sleep(300);  // let it paint
    SaveWindowScreenshot(panel, kShots, L"panel_program", false);
    PostMessageW(panel, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !first.PanelVisible(); }));
    End(first);
  }
  TApplicationSettings* saved = LoadSaved();
  TVelmarWindowSettings* main = saved->Window->FindWindow("main");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->Loaded);
  EXPECT_EQ(main->Position->X, 100);
  EXPECT_EQ(main->Position->Y, 120);
  EXPECT_EQ(main->Size->X, 300);
  EXPECT_EQ(main->Size->Y, 400);

  // In the work area's bottom right corner at the next start.
  saved->Panel->Position = 5;
  saved->SaveToFile(SettingsFileName, kSettingsRootName);
  TOrbisk again(kSettings);
  ASSERT_TRUE(again.WaitUntilUp());
  ASSERT_TRUE(WaitFor([&] { return again.PanelVisible(); }));
  RECT corner{980, 624, 1280, 1024};
  EXPECT_TRUE(WaitFor([&] {
    RECT rect = RectOf(again.Panel());
    return EqualRect(&rect, &corner) != FALSE;
  }));
  RECT rect = RectOf(again.Panel());
  EXPECT_EQ(rect.left, 980);
  EXPECT_EQ(rect.top, 624);
  End(again);
}

TEST_F(PanelE2E, AnnouncesANoteDueAtStart) {
  WriteAll(kFolder + L"s.xml",
           "<start>\n<notes>\n<note name=\"Call Bob\"><text>About the flat</text>"
           "<alarm><alarmmode>1</alarmmode><alarmtime>2020/01/02 00:00:00</alarmtime></alarm></note>\n"
           "</notes>\n<note><alarm><recenttime>2020/01/01 00:00:00</recenttime></alarm></note>\n"
           "<panel><showonstartup>False</showonstartup></panel>\n</start>\n");
  TOrbisk orbisk(kSettings);
  ASSERT_TRUE(orbisk.WaitUntilUp());
  HWND popup = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    popup = orbisk.Window(L"TNotifyForm");
    return popup && IsWindowVisible(popup);
  }));
  EXPECT_TRUE(GetWindowLongW(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
  std::vector<std::wstring> links;
  EnumChildWindows(popup, &CollectLinkText, reinterpret_cast<LPARAM>(&links));
  EXPECT_EQ(links, (std::vector<std::wstring>{L"Close", L"Call Bob"}));
  // Grown to its full height above the taskbar.
  EXPECT_TRUE(WaitFor([&] { return RectOf(popup).bottom - RectOf(popup).top == 48; }));
  Sleep(200);
  SaveWindowScreenshot(popup, kShots, L"reminder_program", false);
  End(orbisk);
}

}  // namespace
