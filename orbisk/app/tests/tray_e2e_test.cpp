// Orbisk.exe in the notification area, started by the test on the tray
// fixture in C:\orb\b. The first Orbisk of a case runs with Wine's tray
// trace, which reaches this program's standard error file; its tray calls
// are counted there. Windows are found by EnumWindows and driven by posted
// and sent messages. The cases run one after the other: broadcasts reach
// every Orbisk.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/main_forms.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/app/tray_applications.h"
#include "orbisk/library/tests/started_programs.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/file_utils.h"
#include "vcl/registry.h"
#include "vcl/utility_windows.h"
#include "window_capture.h"

#include "orbisk_process.h"
#include "tray_fixture.h"

namespace {

const std::wstring kFolder = L"C:\\orb\\b\\";
const std::wstring kSettings = L"C:\\orb\\b\\s";

// Wine's trace from this program's standard error, from where a case began.
class TTrace {
 public:
  TTrace() : start_(ReadAll().size()) {}
  std::string Text() const { return ReadAll().substr(start_); }
  int Count(const std::string& text) const {
    std::string all = Text();
    int count = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++count;
    return count;
  }
  int Adds() const { return Count("Shell_NotifyIconW dwMessage = 0,"); }
  int Deletes() const { return Count("Shell_NotifyIconW dwMessage = 2,"); }

 private:
  static std::string ReadAll() {
    std::string text = ::ReadAll(L"" TEST_STDERR_FILE);
    return text == "<missing>" ? std::string() : text;
  }
  size_t start_;
};

bool IsToday(TDateTime value) { return static_cast<int>(value.Value) == static_cast<int>(Now().Value); }

class TrayE2E : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(TTrayFixture()); }
  void TearDown() override {
    FreeAndNil(Settings);
    RemoveTestFolder(L"C:\\orb");
  }

  // A fresh C:\orb\b with the fixture and the items' batch files. A batch
  // file that just ended may hold its folder for a moment.
  void Prepare(const TTrayFixture& fixture, const std::wstring& folder = kFolder) {
    EXPECT_TRUE(WaitFor([&] {
      RemoveTestFolder(folder);
      return !Exists(folder);
    }));
    CreateDirectoryW(L"C:\\orb", nullptr);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    WriteAll(folder + L"s.xml", TrayFixtureXml(fixture));
    for (const std::wstring& name : TrayFixtureItems()) {
      WriteAll(folder + TrayFixtureBatchName(name), TrayFixtureBatch(name, folder));
    }
  }
  static std::wstring Output(const std::wstring& name) { return kFolder + name + L".txt"; }
  // An Orbisk of the fixture ended with 0 and its exit autorun wrote its
  // file (which goes, for the next run).
  static void ExpectEnded(TOrbisk& orbisk) {
    EXPECT_EQ(orbisk.Wait(), 0u);
    EXPECT_TRUE(WaitFor([] { return Exists(Output(L"AtExit")); }));
    EXPECT_TRUE(WaitFor([] { return DeleteFileW(Output(L"AtExit").c_str()) != FALSE; }));
  }
  // The saved settings file, read as the program reads it.
  TApplicationSettings* LoadSaved() {
    FreeAndNil(Settings);
    SettingsFileName = kFolder + L"s.xml";
    Settings = TApplicationSettings::Create(nullptr);
    Settings->LoadFromFile(SettingsFileName, kSettingsRootName);
    return Settings;
  }
  static TStartFile* Item(TApplicationSettings* settings, int index) {
    return static_cast<TStartFile*>(settings->Items->GetItem(index));
  }
  // Starts the first Orbisk of a case on the fixture, up and running.
  std::unique_ptr<TOrbisk> StartFirst(bool traced = true, const std::wstring& settings = kSettings) {
    auto first = std::make_unique<TOrbisk>(settings, traced);
    EXPECT_TRUE(first->Started());
    EXPECT_TRUE(first->WaitUntilUp());
    return first;
  }
};

}  // namespace

TEST_F(TrayE2E, RunsTheStartAutorunAndTheAlarmThenSavesAndEndsOnTheExitRequest) {
  TTrace trace;
  std::unique_ptr<TOrbisk> first = StartFirst();
  EXPECT_TRUE(WaitFor([] { return Exists(Output(L"AtStart")) && Exists(Output(L"Probe")); }));
  EXPECT_TRUE(WaitFor([&] { return trace.Adds() == 1; }));
  EXPECT_EQ(trace.Deletes(), 0);
  EXPECT_FALSE(Exists(Output(L"AtExit")));

  EXPECT_EQ(Request(kSettings + L" -exit"), 0u);
  ExpectEnded(*first);
  EXPECT_EQ(trace.Adds(), 1);
  EXPECT_EQ(trace.Deletes(), 1);
  // The record is the 8-bit one of 88 bytes.
  EXPECT_EQ(trace.Count("Invalid cbSize"), 0);

  TApplicationSettings* saved = LoadSaved();
  ASSERT_EQ(saved->Items->GetCount(), 5);
  EXPECT_EQ(Item(saved, 0)->RunCount, 1);  // Probe, by its alarm
  EXPECT_EQ(Item(saved, 1)->RunCount, 1);  // AtStart
  EXPECT_EQ(Item(saved, 2)->RunCount, 0);  // AtExit ran after the save
  EXPECT_TRUE(IsToday(Item(saved, 0)->RunDate));
  EXPECT_TRUE(IsToday(Item(saved, 1)->RunDate));
  EXPECT_EQ(Item(saved, 0)->AlarmMode(), 1);
  EXPECT_TRUE(IsToday(saved->Note->Alarm->RecentTime));
  EXPECT_FALSE(Exists(kFolder + L"s.bak"));
  EXPECT_FALSE(Exists(kBoxLog));

  // The alarm came due once: the next run leaves it.
  DeleteFileW(Output(L"Probe").c_str());
  DeleteFileW(Output(L"AtStart").c_str());
  std::unique_ptr<TOrbisk> again = StartFirst(false);
  EXPECT_TRUE(WaitFor([] { return Exists(Output(L"AtStart")); }));
  EXPECT_EQ(Request(kSettings + L" -exit"), 0u);
  ExpectEnded(*again);
  EXPECT_FALSE(Exists(Output(L"Probe")));
}

TEST_F(TrayE2E, AddsAndDeletesTheIconAsItsVisibilitySays) {
  struct TCase {
    int Visibility;
    bool ShowOnStartup, ClosePanel, TaskbarCreated;
    int Adds, Deletes;
  } cases[] = {
      {0, false, false, false, 1, 1},
      {2, false, false, false, 0, 0},
      {1, false, false, false, 1, 1},
      {1, true, false, false, 0, 0},
      // Closing the panel shows the icon.
      {1, true, true, false, 1, 1},
      // Explorer's restart adds a shown icon again, never a hidden one.
      {0, false, false, true, 2, 1},
      {2, false, false, true, 0, 0},
  };
  for (const TCase& c : cases) {
    TTrayFixture fixture;
    fixture.IconVisibility = c.Visibility;
    fixture.ShowOnStartup = c.ShowOnStartup;
    Prepare(fixture);
    TTrace trace;
    std::unique_ptr<TOrbisk> first = StartFirst();
    // Posted before the exit request, so handled before it.
    if (c.ClosePanel) {
      EXPECT_TRUE(WaitFor([&] { return first->PanelVisible(); }));
      PostMessageW(first->Panel(), WM_CLOSE, 0, 0);
    }
    if (c.TaskbarCreated) PostMessageW(HWND_BROADCAST, TaskbarCreatedMessage(), 0, 0);
    EXPECT_EQ(Request(kSettings + L" -exit"), 0u);
    ExpectEnded(*first);
    EXPECT_EQ(trace.Adds(), c.Adds) << c.Visibility << c.ShowOnStartup << c.ClosePanel << c.TaskbarCreated;
    EXPECT_EQ(trace.Deletes(), c.Deletes) << c.Visibility << c.ShowOnStartup << c.ClosePanel << c.TaskbarCreated;
  }
}

TEST_F(TrayE2E, ASecondStartShowsTheFirstOfTheSameFileOnly) {
  std::unique_ptr<TOrbisk> first = StartFirst(false);
  EXPECT_FALSE(first->PanelVisible());
  EXPECT_EQ(Request(kSettings), 0u);
  EXPECT_TRUE(WaitFor([&] { return first->PanelVisible(); }));
  wchar_t text[64] = {};
  GetWindowTextW(first->Panel(), text, 64);
  EXPECT_STREQ(text, L"Orbisk");

  // Another spelling of the same file is the same instance.
  PostMessageW(first->Panel(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !first->PanelVisible(); }));
  EXPECT_EQ(Request(L"c:\\ORB\\B\\S"), 0u);
  EXPECT_TRUE(WaitFor([&] { return first->PanelVisible(); }));

  // Another file runs beside it.
  Prepare(TTrayFixture(), L"C:\\orb\\b2\\");
  WriteAll(L"C:\\orb\\b2\\s.xml", "<start></start>");
  std::unique_ptr<TOrbisk> beside = StartFirst(false, L"C:\\orb\\b2\\s");
  EXPECT_TRUE(beside->Running());

  // The system menu's exit entry ends the first, saved.
  PostMessageW(first->Panel(), WM_SYSCOMMAND, kExitApplicationCommand, 0);
  ExpectEnded(*first);
  EXPECT_TRUE(beside->Running());
  EXPECT_EQ(Item(LoadSaved(), 1)->RunCount, 1);
  EXPECT_EQ(Request(L"C:\\orb\\b2\\s -exit"), 0u);
  EXPECT_EQ(beside->Wait(), 0u);
}

TEST_F(TrayE2E, EndsSavedWhenTheSessionEnds) {
  std::unique_ptr<TOrbisk> first = StartFirst(false);
  EXPECT_TRUE(WaitFor([] { return Exists(Output(L"Probe")) && Exists(Output(L"AtStart")); }));
  HWND window = first->TrayWindow();
  // A hidden top-level window, so that broadcasts reach it.
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_BLOCK, kWait, &answer));
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
  ExpectEnded(*first);
  TApplicationSettings* saved = LoadSaved();
  EXPECT_EQ(Item(saved, 0)->RunCount, 1);
  EXPECT_EQ(Item(saved, 1)->RunCount, 1);
}

TEST_F(TrayE2E, AnswersHotKeysAndTrayMessagesPostedToItsWindow) {
  std::unique_ptr<TOrbisk> first = StartFirst(false);
  HWND window = first->TrayWindow();

  PostMessageW(window, WM_HOTKEY, 3, 0);  // the one item hot key
  EXPECT_TRUE(WaitFor([] { return Exists(Output(L"Hot")); }));
  PostMessageW(window, WM_HOTKEY, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return first->PanelVisible(); }));
  PostMessageW(window, WM_HOTKEY, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !first->PanelVisible(); }));

  PostMessageW(window, WM_TRAYNOTIFY, kTrayIconId, WM_LBUTTONDOWN);
  PostMessageW(window, WM_TRAYNOTIFY, kTrayIconId, WM_LBUTTONUP);
  EXPECT_TRUE(WaitFor([&] { return first->PanelVisible(); }));
  PostMessageW(first->Panel(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !first->PanelVisible(); }));

  // A release without its press opens nothing: the panel shown by the next
  // message proves it was handled, and a menu would have held it back.
  PostMessageW(window, WM_TRAYNOTIFY, kTrayIconId, WM_RBUTTONUP);
  PostMessageW(window, WM_HOTKEY, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return first->PanelVisible(); }));
  EXPECT_EQ(first->Menu(), nullptr);
  PostMessageW(first->Panel(), WM_CLOSE, 0, 0);

  for (int opening = 0; opening < 2; ++opening) {
    PostMessageW(window, WM_TRAYMENU, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return first->Menu() != nullptr; })) << opening;
    HWND menu = first->Menu();
    if (opening == 0) {
      Sleep(200);  // let it paint
      SaveWindowScreenshot(menu, L"" TEST_BINARY_DIR "/screenshots", L"tray_menu");
    }
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitFor([&] { return first->Menu() == nullptr; })) << opening;
  }
  EXPECT_EQ(Request(kSettings + L" -exit"), 0u);
  ExpectEnded(*first);
}

TEST_F(TrayE2E, PlacesTopmostSensorsOnTheScreenEdges) {
  TTrayFixture fixture;
  fixture.Sensors = true;
  Prepare(fixture);
  std::unique_ptr<TOrbisk> first = StartFirst(false);
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  std::vector<RECT> expected{
      {20, 0, width - 20, 1}, {width - 20, height - 1, width, height}, {width - 1, height - 20, width, height}};
  std::vector<HWND> sensors;
  EXPECT_TRUE(WaitFor([&] {
    sensors = first->Windows(L"OrbiskMouseSensor");
    return sensors.size() == expected.size();
  }));
  HWND top = nullptr;
  for (const RECT& place : expected) {
    HWND found = nullptr;
    for (HWND sensor : sensors) {
      RECT rect;
      GetWindowRect(sensor, &rect);
      if (EqualRect(&rect, &place)) found = sensor;
    }
    ASSERT_NE(found, nullptr) << place.left << "," << place.top << "," << place.right << "," << place.bottom;
    LONG_PTR exStyle = GetWindowLongPtrW(found, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    if (place.top == 0) top = found;
  }
  PostMessageW(top, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return first->PanelVisible(); }));
  EXPECT_EQ(Request(kSettings + L" -exit"), 0u);
  ExpectEnded(*first);
}

TEST_F(TrayE2E, TheInstallActionsRunNoSettingsCode) {
  wchar_t appData[MAX_PATH] = {};
  GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
  const std::wstring defaultSettings = std::wstring(appData) + L"\\Velmar\\Orbisk\\Orbisk.xml";
  DeleteFileW(defaultSettings.c_str());
  TTrace trace;
  {
    // The licence alone, closed without accepting it.
    TOrbisk license(L"-license", true);
    HWND wizard = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (wizard = license.Window(L"TVelmarInstallForm")) != nullptr; }));
    PostMessageW(wizard, WM_CLOSE, 0, 0);
    EXPECT_EQ(license.Wait(), 1u);
  }
  {
    TOrbisk uninstall(L"-uninstall C:\\orb\\b\\Installation.xml", true);
    EXPECT_EQ(uninstall.Wait(), 0u);
  }
  // The uninstall copy is on its way, to be deleted at the next logon.
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry.OpenKey(L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce", false));
  std::wstring cleanup = registry.ReadString(L"Velmar Uninstall");
  size_t quote = cleanup.find(L'"');
  ASSERT_NE(quote, std::wstring::npos) << std::string(cleanup.begin(), cleanup.end());
  std::wstring copy = cleanup.substr(quote + 1, cleanup.rfind(L'"') - quote - 1);
  EXPECT_TRUE(Exists(copy));
  // It ends by itself: the log it was given is missing (its error box is
  // answered through the environment).
  EXPECT_TRUE(WaitFor([&] { return DeleteFileW(copy.c_str()) || !Exists(copy); }));
  registry.DeleteValue(L"Velmar Uninstall");

  EXPECT_EQ(trace.Adds(), 0);
  EXPECT_FALSE(Exists(defaultSettings));
  EXPECT_FALSE(Exists(kFolder + L"Installation.xml"));
}
