/*
 * These tests run the whole start application in process and watch it from outside. The fixture
 * writes a settings file, loads it into the global Settings and calls Run, which starts the
 * program, hands it to the test's scenario once the start's own messages are done, and then ends
 * it. Settings changed before Run are what the program starts with; changes inside the scenario
 * meet it running. Recorders take the started files, the tray calls and the message boxes, and
 * window messages play the user. What is checked after Run has to be copied out of the scenario
 * first.
 */
#include "orbisk/app/start_applications.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <dbt.h>

#include <functional>
#include <string>
#include <vector>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/app/shared_image_lists.h"
#include "orbisk/library/system_utils.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/message_box.h"

#include "tray_fixture.h"
#include "window_capture.h"
#include "start_application_harness.h"
#include "tray_test_support.h"

namespace {

std::vector<std::wstring> Captions(TMenuItem* parent) {
  std::vector<std::wstring> captions;
  for (int i = 0; i < parent->Count(); ++i) captions.push_back(parent->Items(i)->Caption());
  return captions;
}

// The counterpart of Captions on the side of the list: the tests compare the two to see that menu
// and list agree in content and order.
std::vector<std::wstring> ModelCaptions(TStartFolder* folder) {
  std::vector<std::wstring> captions;
  for (TStartItem* item : folder->Items()) captions.push_back(item->GetDisplayCaption());
  return captions;
}

// The recorders are members, so they stand before SetUp and last until after TearDown, around
// every run of the program.
class StartApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTestFolder(L"start_application");
    WriteFixture(TTrayFixture());
  }
  void TearDown() override {
    FreeAndNil(Settings);
    RemoveTestFolder(folder_);
  }

  // A test may call this again to start from a fresh file. That frees the old Settings, so items
  // fetched before the call must not be used after it.
  void WriteFixture(const TTrayFixture& fixture) {
    FreeAndNil(Settings);
    WriteAll(SettingsPath(), TrayFixtureXml(fixture));
    // The program saves under this global name when it ends, so it has to point into the test
    // folder.
    SettingsFileName = SettingsPath();
    Settings = TApplicationSettings::Create(nullptr);
    Settings->LoadFromFile(SettingsFileName, kSettingsRootName);
  }
  std::wstring SettingsPath() const { return folder_ + L"s.xml"; }
  std::wstring BatchPath(const std::wstring& name) const { return folder_ + TrayFixtureBatchName(name); }
  // Searches the top level only and takes the first match. Null means no such caption, or an entry
  // that is not a TStartFile.
  TStartFile* Item(const std::wstring& caption) const {
    for (TStartItem* item : Settings->Items->Items()) {
      if (item->Caption() == caption) return dynamic_cast<TStartFile*>(item);
    }
    return nullptr;
  }

  // Returns when the program has ended. An ASSERT that fails in a scenario leaves only the lambda;
  // the program still ends in order and the test goes on behind Run.
  void Run(const std::function<void(TTestStartApplication*)>& scenario) { RunStartApplication(scenario); }

  std::wstring folder_;
  TShellRecorder shell_;
  TTrayRecorder tray_;
  // Questions are answered "No" unless a test queues another answer.
  TMessageBoxRecorder boxes_{IDNO};
};

}  // namespace

TEST_F(StartApplicationTest, MirrorsTheStartListInTheTrayMenu) {
  Run([&](TTestStartApplication* a) {
    TMenuItem* root = a->Root();
    std::wstring showPanel = a->Panel()->GetText("ShowPanel");
    std::wstring exit = a->Panel()->GetText("ExitApp");
    EXPECT_FALSE(showPanel.empty());
    EXPECT_FALSE(exit.empty());
    // Nine entries: the list's five stand at 2 to 6, between two fixed ones in front and two
    // behind, which leaves the exit entry at 8.
    EXPECT_EQ(Captions(root),
              (std::vector<std::wstring>{showPanel, L"-", L"Probe", L"AtStart", L"AtExit", L"Hot", L"Group", L"-", exit}));
    EXPECT_TRUE(root->Items(0)->Default());
    EXPECT_EQ(a->TrayMenu()->Images(), SmallSystemImages());
    for (int i = kFirstItemIndex; i < kFirstItemIndex + 5; ++i) {
      EXPECT_NE(root->Items(i)->ImageIndex, kIconNotRead) << i;
      // Menu and list run in step, shifted by the fixed entries in front: entry 4, "AtExit",
      // belongs to item 2.
      EXPECT_EQ(static_cast<TStartMenuItem*>(root->Items(i))->Item(), Settings->Items->GetItem(i - kFirstItemIndex));
    }

    // The entries inside a group wait for their icons.
    TStartMenuItem* group = a->Entry(L"Group");
    ASSERT_NE(group, nullptr);
    TStartMenuItem* inner = a->Entry(L"Inner", group);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->ImageIndex, kIconNotRead);
    EXPECT_EQ(a->IconReader()->Queue(), (std::vector<TStartItem*>{inner->Item()}));
    // The first opening of the group's sub-menu looks them up, the next
    // ones change nothing.
    SendMessageW(PopupListWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(group->Handle()), 0);
    EXPECT_NE(inner->ImageIndex, kIconNotRead);
    EXPECT_TRUE(group->IconsResolved);
    // The mark is put back by hand to catch a second lookup, which would replace it again.
    inner->ImageIndex = kIconNotRead;
    SendMessageW(PopupListWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(group->Handle()), 0);
    EXPECT_EQ(inner->ImageIndex, kIconNotRead);

    // The two captioned entries follow the panel's language.
    SetGlobalLanguage("german");
    EXPECT_EQ(root->Items(0)->Caption(), L"Panel anzeigen");
    EXPECT_EQ(root->Items(8)->Caption(), L"Beenden");
    // The language is global to the process, so it has to be English again for the tests that
    // follow.
    SetGlobalLanguage("english");
    EXPECT_EQ(root->Items(0)->Caption(), showPanel);
  });
}

TEST_F(StartApplicationTest, FollowsEveryChangeOfTheStartList) {
  Run([&](TTestStartApplication* a) {
    TMenuItem* root = a->Root();
    // Cuts off the two fixed entries in front and the separator and exit entry behind, so that the
    // rest can be compared with the list directly.
    auto topEntries = [&] {
      std::vector<std::wstring> captions = Captions(root);
      return std::vector<std::wstring>(captions.begin() + kFirstItemIndex, captions.end() - 2);
    };
    TStartFileFolder* items = Settings->Items;

    items->Add(TStartFile::Create(items, L"Added"));
    // The new first item moves the others by one: below, item 1 is "Probe", 2 is "AtStart" and 3
    // is "AtExit".
    items->Insert(0, TStartFile::Create(items, L"Zeroth"));
    EXPECT_EQ(topEntries(), ModelCaptions(items));
    EXPECT_EQ(root->Items(kFirstItemIndex)->Caption(), L"Zeroth");

    items->GetItem(1)->SetCaption(L"Renamed \x263A");
    EXPECT_EQ(root->Items(kFirstItemIndex + 1)->Caption(), L"Renamed \x263A");
    items->GetItem(2)->SetHideFromTray(true);
    // A hidden item keeps its entry, merely invisible. The positions in menu and list therefore go
    // on matching.
    EXPECT_FALSE(root->Items(kFirstItemIndex + 2)->Visible);

    TStartItem* removed = items->GetItem(3);
    // Taken out of the list first, so that list and menu let go of the item before its memory
    // does.
    removed->Detach();
    removed->Free();
    EXPECT_EQ(topEntries(), ModelCaptions(items));

    // Sorting exchanges items: groups first, then by caption.
    items->Sort();
    EXPECT_EQ(topEntries(), ModelCaptions(items));
    EXPECT_EQ(root->Items(kFirstItemIndex)->Caption(), L"Group");

    // Inside a group the group's own entry follows, with real icons.
    auto* group = static_cast<TStartFolder*>(items->GetItem(0));
    auto* sub = TStartFileFolder::Create(group, L"Sub");
    sub->Add(TStartFile::Create(sub, L"Deep"));
    // "Deep" is already in "Sub" at this point, so a single Add has to bring a whole sub-tree into
    // the menu.
    group->Add(sub);
    TStartMenuItem* groupEntry = a->Entry(L"Group");
    EXPECT_EQ(Captions(groupEntry), (std::vector<std::wstring>{L"Inner", L"Sub"}));
    TStartMenuItem* subEntry = a->Entry(L"Sub", groupEntry);
    ASSERT_NE(subEntry, nullptr);
    // Unlike the entries found in a group at the start, which wait in the icon queue, those added
    // later get their icon at once.
    EXPECT_NE(subEntry->ImageIndex, kIconNotRead);
    EXPECT_EQ(Captions(subEntry), (std::vector<std::wstring>{L"Deep"}));
    EXPECT_NE(a->Entry(L"Deep", subEntry)->ImageIndex, kIconNotRead);
    group->GetItem(0)->SetCaption(L"Inner 2");
    EXPECT_EQ(Captions(groupEntry), (std::vector<std::wstring>{L"Inner 2", L"Sub"}));

    // A group that goes takes its entries and its queued icons along.
    group->Detach();
    group->Free();
    // groupEntry and subEntry point to entries that are gone now, so the menu is asked by caption.
    EXPECT_EQ(a->Entry(L"Group"), nullptr);
    // "Inner" was queued at the start and never looked up. Had it stayed in the queue, the reader
    // would later reach for a freed item.
    EXPECT_EQ(a->IconReader()->Count(), 0);
    EXPECT_EQ(topEntries(), ModelCaptions(items));
  });
}

TEST_F(StartApplicationTest, ClickedEntriesRunAsThePanelRunsAndApplyTheirAction) {
  struct TCase {
    int32_t ExecutionAction;
    // Read as ShellExecute's result: above 32 the start succeeded, so 42 is a success and 2 a
    // failure.
    INT_PTR ShellAnswer;
    bool PanelVisible, Terminated, Box;
  } cases[] = {
      {1, 42, true, false, false},   // nothing more
      {2, 42, false, false, false},  // the panel closes
      {3, 42, false, true, false},   // the program ends (the panel closes first)
      // A refused start only shows the box.
      {2, 2, true, false, true},
      {3, 2, true, false, true},
  };
  for (const TCase& c : cases) {
    // A fresh file for each case, as the program saves at its end and would hand its changes on.
    // "Hot" has to be fetched after this call.
    WriteFixture(TTrayFixture());
    Item(L"Hot")->ExecutionAction = c.ExecutionAction;
    bool visible = false, terminated = false;
    // One recorder per case, so the number of boxes is that of this case alone.
    TMessageBoxRecorder boxes(IDNO);
    Run([&](TTestStartApplication* a) {
      a->ShowForm();
      // Forgets what the start itself ran, the autorun and the alarm, so that the first call is
      // the click's.
      shell_.Calls.clear();
      shell_.Answer = c.ShellAnswer;
      PostMessageW(PopupListWindow(), WM_COMMAND, a->Entry(L"Hot")->Command(), 0);
      PumpPosted();
      visible = a->Panel()->Visible();
      terminated = a->Terminated();
      // Back to success before the program ends; otherwise the exit autorun would be refused too
      // and bring a box of its own.
      shell_.Answer = 42;
    });
    // At least one, not exactly one: the exit autorun is recorded after the clicked entry.
    ASSERT_GE(shell_.Calls.size(), 1u);
    EXPECT_EQ(shell_.Calls[0].File, BatchPath(L"Hot"));
    EXPECT_EQ(visible, c.PanelVisible) << c.ExecutionAction << " " << c.ShellAnswer;
    EXPECT_EQ(terminated, c.Terminated) << c.ExecutionAction << " " << c.ShellAnswer;
    ASSERT_EQ(boxes.Calls().size(), c.Box ? 1u : 0u);
    if (c.Box) {
      EXPECT_EQ(boxes.Calls()[0].Caption, L"Error executing file");
      EXPECT_EQ(boxes.Calls()[0].Text, BatchPath(L"Hot") + L" could not be executed.");
    }
  }
}

TEST_F(StartApplicationTest, RunsAGroupOnlyWhenAllowedAndConfirmed) {
  Run([&](TTestStartApplication* a) {
    // The fifth item, "Group". With false as the second argument a group is not run, and no
    // question is asked either.
    auto* group = Settings->Items->GetItem(4);
    shell_.Calls.clear();
    a->Panel()->RunItem(group, false);
    EXPECT_TRUE(boxes_.Calls().empty());
    a->Panel()->RunItem(group, true);  // answered no
    ASSERT_EQ(boxes_.Calls().size(), 1u);
    // The second button, "No", is the default, so a hasty Enter does not start a whole group.
    EXPECT_EQ(boxes_.Calls()[0].Flags & (MB_YESNO | MB_DEFBUTTON2), static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2));
    EXPECT_TRUE(shell_.Calls.empty());
    boxes_.QueueAnswer(IDYES);
    a->Panel()->RunItem(group, true);
    EXPECT_EQ(shell_.Files(), (std::vector<std::wstring>{BatchPath(L"Inner")}));
  });
}

TEST_F(StartApplicationTest, RunsTheAutorunAtStartUnlessShiftIsHeldAndAlwaysAtExit) {
  for (bool shift : {false, true}) {
    WriteFixture(TTrayFixture());
    shell_.Calls.clear();
    // Answers as GetAsyncKeyState does, where the top bit means "held down". It stays in place for
    // the whole run, so the exit autorun is shown not to care about Shift.
    TAsyncKeyStateProc previous = SetAsyncKeyStateProc([shift](int key) -> SHORT {
      return key == VK_SHIFT && shift ? static_cast<SHORT>(0x8000) : 0;
    });
    std::vector<std::wstring> atStart;
    // Copied inside the scenario, which separates what ran at the start from what the exit adds
    // afterwards.
    Run([&](TTestStartApplication*) { atStart = shell_.Files(); });
    SetAsyncKeyStateProc(previous);
    std::vector<std::wstring> expected{BatchPath(L"Probe")};  // its alarm came due
    // Without Shift the order is AtStart, Probe, AtExit; with Shift it is Probe, AtExit.
    if (!shift) expected.insert(expected.begin(), BatchPath(L"AtStart"));
    EXPECT_EQ(atStart, expected) << shift;
    expected.push_back(BatchPath(L"AtExit"));
    EXPECT_EQ(shell_.Files(), expected) << shift;
  }
  // The exit autorun ran after the save.
  std::string saved = ReadAll(SettingsPath());
  // "AtExit" stands before "Hot" in the file, so a run count of its own would be found earlier
  // than the first one behind "Hot". Equal positions mean it was saved without one.
  EXPECT_EQ(saved.find("<runcount>", saved.find("name=\"AtExit\"")), saved.find("<runcount>", saved.find("name=\"Hot\"")));
}

TEST_F(StartApplicationTest, EndsUnsavedWhenTheDriveOfTheSettingsGoes) {
  std::string before = ReadAll(SettingsPath());
  const DWORD drives = GetLogicalDrives();
  // The low five bits of a letter are its place in the alphabet, in either case: "C" is 0x43,
  // giving 3, less 1 is 2, so bit 2 is drive C in the mask of GetLogicalDrives.
  const DWORD settingsDrive = 1u << ((folder_[0] & 0x1F) - 1);
  bool terminatedWithDrive = true;
  Run([&](TTestStartApplication* a) {
    SendMessageW(a->Window(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0);
    // The first message comes while the settings' drive is still there, as when some other drive
    // is removed, and must not end the program.
    terminatedWithDrive = a->Terminated();
    // The system keeps a removed drive's letter for a while; the seam tells
    // the truth at once. The save of the termination sees it too.
    TLogicalDrivesProc previous = SetLogicalDrivesProc([&] { return drives & ~settingsDrive; });
    SendMessageW(a->Window(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0);
    EXPECT_TRUE(a->Terminated());
    // Put back only now, because the save tried during the termination above must still find the
    // drive missing.
    SetLogicalDrivesProc(previous);
  });
  EXPECT_FALSE(terminatedWithDrive);
  EXPECT_EQ(ReadAll(SettingsPath()), before);
}

TEST_F(StartApplicationTest, AnswersItsHotKeys) {
  Run([&](TTestStartApplication* a) {
    TStartFile* hot = Item(L"Hot");
    ASSERT_TRUE(hot->IsHotKeyRegistered());
    // The window tells hot keys apart by their id alone, so the items' ids must stay clear of the
    // program's own two.
    EXPECT_GE(hot->HotKeyId(), 3);
    shell_.Calls.clear();
    SendMessageW(a->Window(), WM_HOTKEY, hot->HotKeyId(), 0);
    EXPECT_EQ(shell_.Files(), (std::vector<std::wstring>{BatchPath(L"Hot")}));

    SendMessageW(a->Window(), WM_HOTKEY, kPanelHotKeyId, 0);
    EXPECT_TRUE(a->Panel()->Visible());
    SendMessageW(a->Window(), WM_HOTKEY, kPanelHotKeyId, 0);
    EXPECT_FALSE(a->Panel()->Visible());
    // Without "close by hot key" the hot key only shows.
    Settings->Panel->HotKeyClose = false;
    SendMessageW(a->Window(), WM_HOTKEY, kPanelHotKeyId, 0);
    SendMessageW(a->Window(), WM_HOTKEY, kPanelHotKeyId, 0);
    EXPECT_TRUE(a->Panel()->Visible());

    MSG msg;
    SendMessageW(a->Window(), WM_HOTKEY, kTrayMenuHotKeyId, 0);
    // The hot key only posts a request for the menu. Taking it from the queue here proves it was
    // made and keeps the menu from opening and holding up the test.
    EXPECT_TRUE(PeekMessageW(&msg, a->Window(), WM_TRAYMENU, WM_TRAYMENU, PM_REMOVE));
  });
  // The hot keys go with the program.
  EXPECT_FALSE(Item(L"Hot")->IsHotKeyRegistered());
}

TEST_F(StartApplicationTest, AnswersTheTrayIconAsTheSettingsSay) {
  Run([&](TTestStartApplication* a) {
    HWND window = a->Window();
    auto click = [&](UINT down, UINT up) {
      SendMessageW(window, WM_TRAYNOTIFY, kTrayIconId, down);
      SendMessageW(window, WM_TRAYNOTIFY, kTrayIconId, up);
    };
    MSG msg;
    // Left click 1: show the panel; while it just lost the activation to the
    // click, close it.
    click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_TRUE(a->Panel()->Visible());
    // A real click on the tray takes the activation from the panel before its own message arrives.
    // Messages sent by a test do not, so the loss has to be played first.
    SendMessageW(a->Panel()->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_FALSE(a->Panel()->Visible());
    // For the left click 0 does nothing, 1 shows the panel and 2 asks for the menu. The double
    // click and hover values used below follow the same numbers.
    Settings->Tray->LeftClick = 2;
    click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_TRUE(PeekMessageW(&msg, window, WM_TRAYMENU, WM_TRAYMENU, PM_REMOVE));
    Settings->Tray->LeftClick = 0;
    click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_FALSE(a->Panel()->Visible());

    // A right click opens the menu; one pressed elsewhere does not.
    SendMessageW(window, WM_TRAYNOTIFY, kTrayIconId, WM_RBUTTONUP);
    EXPECT_FALSE(PeekMessageW(&msg, window, WM_TRAYMENU, WM_TRAYMENU, PM_REMOVE));
    click(WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_TRUE(PeekMessageW(&msg, window, WM_TRAYMENU, WM_TRAYMENU, PM_REMOVE));

    Settings->Tray->DoubleClick = 1;
    SendMessageW(window, WM_TRAYNOTIFY, kTrayIconId, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(a->Panel()->Visible());
    // Closed in between, since a panel still open from the double click would make the hover check
    // pass by itself.
    a->Panel()->Close();
    Settings->Tray->Hover = 1;
    SendMessageW(window, WM_TRAYNOTIFY, kTrayIconId, WM_MOUSEMOVE);
    EXPECT_TRUE(a->Panel()->Visible());
    Settings->Tray->Hover = 2;
    SendMessageW(window, WM_TRAYNOTIFY, kTrayIconId, WM_MOUSEMOVE);
    EXPECT_TRUE(PeekMessageW(&msg, window, WM_TRAYMENU, WM_TRAYMENU, PM_REMOVE));

    // A second start asks to be shown.
    a->Panel()->Close();
    SendMessageW(window, WM_SHOWAPPLICATION, 0, 0);
    EXPECT_TRUE(a->Panel()->Visible());
  });
}

TEST_F(StartApplicationTest, ShowsTheTrayPictureOfTheSettings) {
  struct TCase {
    int IconImage;
    bool TrayPicture;
  } cases[] = {{0, true}, {3, true}, {6, true}, {7, false}, {-1, false}};
  for (const TCase& c : cases) {
    TTrayFixture fixture;
    fixture.IconImage = c.IconImage;
    WriteFixture(fixture);
    // Kept only for comparing. The program has ended by the time they are checked, so the icons
    // must not be used any more.
    HICON shown = nullptr, expected = nullptr, program = nullptr;
    Run([&](TTestStartApplication* a) {
      shown = a->Icon();
      expected = c.TrayPicture ? a->TrayIconImage(c.IconImage) : nullptr;
      for (int i = 0; i < kTrayIconCount; ++i) EXPECT_NE(a->TrayIconImage(i), nullptr) << i;
      program = a->IconData().hIcon;
    });
    EXPECT_EQ(program, shown);
    if (c.TrayPicture) {
      EXPECT_EQ(shown, expected) << c.IconImage;
    } else {
      EXPECT_NE(shown, nullptr) << c.IconImage;  // the program's icon stays
    }
  }
}

TEST_F(StartApplicationTest, ThePanelClosesByItsCloseMode) {
  struct TCase {
    int CloseMode;
    bool Visible, Minimized, Terminated;
  } cases[] = {{0, false, false, false}, {1, true, true, false}, {2, false, false, true}};
  for (const TCase& c : cases) {
    WriteFixture(TTrayFixture());
    // Set after WriteFixture, which replaces Settings, and before the run.
    Settings->Panel->CloseMode = c.CloseMode;
    Run([&](TTestStartApplication* a) {
      a->ShowForm();
      a->Panel()->Close();
      EXPECT_EQ(a->Panel()->Visible(), c.Visible) << c.CloseMode;
      EXPECT_EQ(IsIconic(a->Panel()->Handle()) != FALSE, c.Minimized) << c.CloseMode;
      EXPECT_EQ(a->Terminated(), c.Terminated) << c.CloseMode;
    });
  }
}

TEST_F(StartApplicationTest, ThePanelIsTheWindowOnTheTaskbarWithItsExitEntry) {
  Settings->Panel->Title = L"My menu";
  Run([&](TTestStartApplication* a) {
    HWND panel = a->Panel()->Handle();
    EXPECT_TRUE(IsWindowOfClass(panel, L"TMainForm"));
    EXPECT_TRUE(GetWindowLongPtrW(panel, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(a->Panel()->Caption(), L"My menu");
    EXPECT_EQ(a->Hint(), L"My menu");
    // There may be no such window at all. If there is, it must stay hidden and be a tool window,
    // or the program would show a second button on the taskbar.
    if (Application.Handle()) {
      EXPECT_FALSE(IsWindowVisible(Application.Handle()));
      EXPECT_TRUE(GetWindowLongPtrW(Application.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    }
    // Cleared, so that a missing entry leaves an empty text and fails the comparison.
    wchar_t text[64] = {};
    GetMenuStringW(GetSystemMenu(panel, FALSE), kExitApplicationCommand, text, 64, MF_BYCOMMAND);
    EXPECT_STREQ(text, L"Exit application");
    a->ShowForm();
    SaveWindowScreenshot(panel, L"" TEST_BINARY_DIR "/screenshots", L"panel");
    SendMessageW(panel, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(a->Terminated());
    SendMessageW(panel, WM_SYSCOMMAND, kExitApplicationCommand, 0);
    EXPECT_TRUE(a->Terminated());
    EXPECT_FALSE(a->Panel()->Visible());
  });
}

TEST_F(StartApplicationTest, PlacesTheMouseSensorsOfTheSettings) {
  TTrayFixture fixture;
  fixture.Sensors = true;
  WriteFixture(fixture);
  Run([&](TTestStartApplication* a) {
    const int width = Screen.Width(), height = Screen.Height();
    // Corners reach 20 pixels along the edges and sensors are one pixel thick. On a 1920 by 1080
    // screen the top edge runs from 20 to 1900. The bottom right corner has two strips: one lying
    // from 1900 to 1920, one standing from 1060 to 1080.
    struct TPlace {
      int Index;
      RECT Rect;
    } places[] = {
        {0, {20, 0, width - 20, 1}},
        {10, {width - 20, height - 1, width, height}},
        {11, {width - 1, height - 20, width, height}},
    };
    int present = 0;
    // A sensor exists only where it has something to do, so the other places stay null.
    for (int i = 0; i < kMouseSensorCount; ++i) present += a->Sensor(i) ? 1 : 0;
    EXPECT_EQ(present, 3);
    for (const TPlace& place : places) {
      ASSERT_NE(a->Sensor(place.Index), nullptr) << place.Index;
      EXPECT_EQ(a->Sensor(place.Index)->Kind, place.Index);
      RECT rect;
      GetWindowRect(a->Sensor(place.Index)->Window(), &rect);
      EXPECT_TRUE(EqualRect(&rect, &place.Rect)) << place.Index << ": " << rect.left << "," << rect.top << ","
                                                  << rect.right << "," << rect.bottom;
      // Windows destroys an owned window together with its owner, so no sensor outlives the
      // program's window.
      EXPECT_EQ(GetWindow(a->Sensor(place.Index)->Window(), GW_OWNER), a->Window());
    }
    SendMessageW(a->Sensor(0)->Window(), WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(a->Panel()->Visible());
    // The menu is asked for, not opened here.
    MSG msg;
    SendMessageW(a->Sensor(10)->Window(), WM_LBUTTONUP, 0, 0);  // no left action there
    SendMessageW(a->Sensor(11)->Window(), WM_RBUTTONUP, 0, 0);
    EXPECT_TRUE(PeekMessageW(&msg, a->Window(), WM_TRAYMENU, WM_TRAYMENU, PM_REMOVE));
    // Exactly one request: the right click on sensor 11 made it, the left click on sensor 10 did
    // not.
    EXPECT_FALSE(PeekMessageW(&msg, a->Window(), WM_TRAYMENU, WM_TRAYMENU, PM_REMOVE));

    // Without corners the corner sensors go; without actions the edge's.
    HWND top = a->Sensor(0)->Window();
    Settings->Mouse->Sensors->CornerSize = 0;
    a->UpdateMouseSensors();
    EXPECT_EQ(a->Sensor(10), nullptr);
    EXPECT_EQ(a->Sensor(11), nullptr);
    ASSERT_NE(a->Sensor(0), nullptr);
    EXPECT_EQ(a->Sensor(0)->Window(), top);  // moved, not made again
    RECT rect;
    GetWindowRect(top, &rect);
    // With no corners left, the edge takes the full width, from 0 instead of from 20.
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, width);
    Settings->Mouse->Sensors->Top->LeftAction = 0;
    a->UpdateMouseSensors();
    EXPECT_EQ(a->Sensor(0), nullptr);
    // An empty slot is not enough; the window itself must be gone, or it would go on catching
    // clicks at the edge.
    EXPECT_FALSE(IsWindow(top));
  });
}
