/*
 * Checks how the main frame looks and what it shows: texts of buttons, tabs and status panes,
 * tooltips, the About box, the size limit and the share list. Tests that depend on a start
 * condition set it first, be it a configuration value, stored shares or a fake firewall, because
 * the first Frame() call creates the window and acts on it. After that they send the window the
 * messages it would get in use and read the controls back. The server address is the exception to
 * reading at once: it comes from a thread, so those checks pump messages until it appears.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "firewall_fakes.h"
#include "foundation/quindle_config.h"
#include "foundation/text_conversion.h"
#include "frame_fixture.h"
#include "screenshot.h"
#include "server/quindle_server.h"
#include "window/resource.h"
#include "window_probe.h"
#include "wtl/controls.h"

namespace Oxlet::WindowTesting {
namespace {

using ::testing::StartsWith;

class MainFrameTest : public FrameTest {
 protected:
  std::wstring ButtonText(CMainFrame::Band band, UINT command) {
    return wtl::CToolBarCtrl(Frame().GetToolBar(band)).GetButtonText(command);
  }
  // The rebar takes positions, not ids, so the id is translated first. A band belonging to another
  // tab stays in the rebar and is merely hidden.
  bool BandShown(UINT band) {
    wtl::CReBarCtrl rebar(Frame().m_hWndToolBar);
    return !(rebar.GetBandStyle(rebar.IdToIndex(band)) & RBBS_HIDDEN);
  }
  std::wstring Pane(int pane) { return Frame().GetStatusBar().GetPaneText(pane); }
  std::wstring Address() { return wtl::CWindow(Frame().GetAddressEdit()).GetWindowText(); }
};

TEST_F(MainFrameTest, OpensWithItsTitleTabsButtonsAndPanes) {
  CMainFrame& frame = Frame();
  EXPECT_EQ(frame.GetWindowText(), L"Quindle Nimbrel");
  EXPECT_EQ(frame.GetMenu(), nullptr);
  CMyTabViewCtrl& tabs = frame.GetTabView();
  EXPECT_EQ(tabs.GetItemText(0), L"공유");
  EXPECT_EQ(tabs.GetItemText(1), L"전송상태");
  EXPECT_EQ(tabs.GetItemText(2), L"로그");
  EXPECT_EQ(tabs.GetCurSel(), 0);
  EXPECT_EQ(tabs.GetItemImage(2), 2);

  struct Button {
    CMainFrame::Band band;
    UINT command;
    const wchar_t* text;
  } buttons[] = {
      {CMainFrame::kMainBand, ID_SERVER_ONOFF, L"꺼짐"},        {CMainFrame::kMainBand, ID_OPTIONS, L"환경설정"},
      {CMainFrame::kMainBand, ID_ADD_SHARE, L"공유 추가"},       {CMainFrame::kMainBand, ID_APP_EXIT, L"종료"},
      {CMainFrame::kLogoBand, ID_LOGO_ABOUT, L""},              {CMainFrame::kAddressToolBand, ID_COPY_ADDRESS, L"복사"},
      {CMainFrame::kAddressToolBand, ID_BROWSE, L"탐색"},        {CMainFrame::kShareBand, ID_REMOVE_SHARES, L"공유 삭제"},
      {CMainFrame::kShareBand, ID_SHARE_SETTINGS, L"항목 속성"}, {CMainFrame::kTransferBand, ID_DISCONNECT, L"연결 끊기"},
      {CMainFrame::kTransferBand, ID_SPEED_LIMIT, L"속도 제한"}, {CMainFrame::kLogBand, ID_LOG_FILTER, L"필터링"},
      {CMainFrame::kLogBand, ID_CLEAR_LOG, L"로그 지우기"},
  };
  // Each button is looked up by command in the toolbar of its own band, so one placed in the wrong
  // toolbar fails here.
  for (const Button& button : buttons) {
    EXPECT_EQ(ButtonText(button.band, button.command), button.text) << button.command;
  }
  wtl::CReBarCtrl rebar(frame.m_hWndToolBar);
  EXPECT_EQ(rebar.GetBandCount(), 7u);
  // Band ids run without gaps in the order of display, from the main band at position 0 to the log
  // band at position 6. Other code computes ids from this order, such as kShareBand plus the tab
  // number.
  for (UINT band = CMainFrame::kMainBand; band <= CMainFrame::kLogBand; ++band) {
    EXPECT_EQ(rebar.IdToIndex(band), static_cast<int>(band - CMainFrame::kMainBand));
    EXPECT_TRUE(rebar.GetBandStyle(rebar.IdToIndex(band)) & RBBS_NOGRIPPER) << band;
  }
  // This band holds the address edit, not a toolbar, though it is fetched the same way.
  EXPECT_EQ(wtl::CWindow(frame.GetToolBar(CMainFrame::kAddressBand)).GetDlgCtrlID(), IDC_ADDRESS_EDIT);
  EXPECT_TRUE(BandShown(CMainFrame::kShareBand));
  EXPECT_FALSE(BandShown(CMainFrame::kTransferBand));
  EXPECT_FALSE(BandShown(CMainFrame::kLogBand));

  EXPECT_EQ(Pane(wtl::kIdDefaultPane), L"Quindle Nimbrel 0.952");
  // Until the first totals message arrives, these panes hold a start text with trailing spaces,
  // which differs from the form TheTotalsGoToTheirPanes expects.
  EXPECT_EQ(Pane(IDS_PANE_SPEED), L"0 KB/s          ");
  EXPECT_EQ(Pane(IDS_PANE_CONNECTIONS), L"0 Connection(s)     ");
  EXPECT_TRUE(SaveScreenshot(frame, L"main_frame"));
}

TEST_F(MainFrameTest, CreationAuthorisesTheProgramInTheFirewall) {
  // Has to stand before the frame is created, since creation is what asks the firewall.
  Testing::FakeFirewall firewall;
  Frame();
  const std::vector<Testing::FakeApplication*>& added = firewall.Profile().applications.added;
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->name, L"Quindle Nimbrel");
  EXPECT_EQ(added[0]->path, GetProgramPath());
  EXPECT_TRUE(added[0]->enabled);
  // Checked while the frame is still open: it may not keep a firewall object after its creation.
  firewall.ExpectAllReleased();
}

TEST_F(MainFrameTest, TheServerStateShowsOnTheButtonThePaneAndTheAddress) {
  Frame();
  wtl::CToolBarCtrl main(Frame().GetMainToolBar());
  wtl::CToolBarCtrl address(Frame().GetToolBar(CMainFrame::kAddressToolBand));
  EXPECT_EQ(Pane(IDS_PANE_STATE), L"꺼짐");
  // With the server off, the edit shows a hint instead of an address, which is why copy and browse
  // are disabled.
  EXPECT_EQ(Address(), L"서버를 먼저 켜 주십시오");
  EXPECT_FALSE(address.IsButtonEnabled(ID_COPY_ADDRESS));
  EXPECT_FALSE(address.IsButtonEnabled(ID_BROWSE));

  ASSERT_TRUE(StartServer());
  // Button, pane and pressed state change within the start itself; only the address comes later.
  EXPECT_EQ(Pane(IDS_PANE_STATE), L"켜짐");
  EXPECT_EQ(main.GetButtonText(ID_SERVER_ONOFF), L"켜짐");
  EXPECT_TRUE(main.IsButtonPressed(ID_SERVER_ONOFF));
  EXPECT_TRUE(address.IsButtonEnabled(ID_COPY_ADDRESS));
  EXPECT_TRUE(address.IsButtonEnabled(ID_BROWSE));
  // The address thread's notice brings the address.
  const std::wstring expected = L"http://127.0.0.1:" + std::to_wstring(Frame().GetServer()->GetPort()) + L"/";
  EXPECT_TRUE(PumpUntil([&] { return Address() == expected; })) << Address();

  Command(ID_SERVER_ONOFF);
  EXPECT_FALSE(Frame().GetServer()->IsRunning());
  EXPECT_EQ(Pane(IDS_PANE_STATE), L"꺼짐");
  EXPECT_FALSE(main.IsButtonPressed(ID_SERVER_ONOFF));
  // A stop by the user is remembered, so the next program start leaves the server off.
  EXPECT_FALSE(GetConfig().wasRunning);
}

TEST_F(MainFrameTest, ARunningServerLastTimeStartsAgain) {
  // Must precede the first Frame() call, because the flag is read while the window is being
  // created.
  GetConfig().wasRunning = true;
  EXPECT_TRUE(Frame().GetServer()->IsRunning());
  EXPECT_EQ(Pane(IDS_PANE_STATE), L"켜짐");
  // Until the address thread reports, no address without its host shows.
  const std::wstring address = L"http://127.0.0.1:" + std::to_wstring(Frame().GetServer()->GetPort()) + L"/";
  // Both are allowed because the thread may or may not have reported by now.
  EXPECT_THAT(Address(), ::testing::AnyOf(L"", address));
  EXPECT_TRUE(PumpUntil([&] { return Address() == address; }));
}

TEST_F(MainFrameTest, EachTabShowsOnlyItsToolbar) {
  Frame();
  const UINT bands[] = {CMainFrame::kShareBand, CMainFrame::kTransferBand, CMainFrame::kLogBand};
  // Tab 0 comes last, so its band, visible at first, has to be hidden and then shown again.
  for (int tab : {1, 2, 0}) {
    Frame().SendMessage(WM_TAB_CHANGED, tab);
    for (int other = 0; other < 3; ++other) EXPECT_EQ(BandShown(bands[other]), other == tab) << tab << " " << other;
  }
}

TEST_F(MainFrameTest, TheTotalsGoToTheirPanes) {
  Frame();
  struct Case {
    WPARAM connections;
    // Signed, and divided by 1024 with the fraction cut towards zero: 1023 gives 0, 1024 gives 1
    // and -1025 gives -1. A right shift by ten bits would turn the last into -2.
    LPARAM bytesPerSecond;
    const wchar_t* connectionText;
    const wchar_t* speedText;
  } cases[] = {
      {3, 1023, L"3 연결", L"0 KB/s"},
      {0, 1024, L"0 연결", L"1 KB/s"},
      {0, -1025, L"0 연결", L"-1 KB/s"},
  };
  for (const Case& c : cases) {
    Frame().SendMessage(WM_TRANSFER_TOTALS, c.connections, c.bytesPerSecond);
    EXPECT_EQ(Pane(IDS_PANE_CONNECTIONS), c.connectionText);
    EXPECT_EQ(Pane(IDS_PANE_SPEED), c.speedText);
  }
}

TEST_F(MainFrameTest, TheWindowMenuOpensAboutWithTheVersion) {
  // FALSE asks for the window's own copy of the menu, the one that carries the added item.
  HMENU system = Frame().GetSystemMenu(FALSE);
  wchar_t item[64] = {};
  ::GetMenuStringW(system, ID_APP_ABOUT, item, 64, MF_BYCOMMAND);
  EXPECT_STREQ(item, L"정보(&A)");

  std::wstring text;
  std::wstring link;
  {
    // The driver is set up before the command is sent, because the modal dialog keeps SendMessage
    // from returning and the callback has to run meanwhile. With a null handle both texts stay
    // empty and the checks below fail.
    DialogDriver driver(L"About", [&](HWND about) {
      if (about == nullptr) return;
      text = DialogItemText(about, IDC_ABOUT_TEXT);
      link = DialogItemText(about, IDC_ABOUT_LINK);
      SaveScreenshot(about, L"about");
      ::SendMessageW(about, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
      // A press on the dialog's own area has gone before; now press and release both go to the
      // link. OK is then posted rather than sent, so the callback can return before the dialog
      // closes.
      HWND linkWindow = ::GetDlgItem(about, IDC_ABOUT_LINK);
      ::SendMessageW(linkWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
      ::SendMessageW(linkWindow, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
      ::PostMessageW(about, WM_COMMAND, IDOK, 0);
    });
    // The lowest bit is set on purpose: Windows keeps the low four bits of this message's
    // parameter for itself, so a handler has to ignore them.
    Frame().SendMessage(WM_SYSCOMMAND, 0xE141);
  }
  EXPECT_THAT(text, StartsWith(L"Quindle Nimbrel 0.952 rev 1157"));
  EXPECT_EQ(link, L"http://www.quindle.example/");
  // Exactly one open: the link's click counts, the press beside it does not.
  ASSERT_EQ(ShellOpens().size(), 1u);
  EXPECT_EQ(ShellOpens()[0].file, L"http://www.quindle.example/");
  EXPECT_EQ(ShellOpens()[0].verb, L"open");
}

TEST_F(MainFrameTest, ButtonsHaveTheirToolTips) {
  Frame();
  struct Case {
    UINT command;
    const wchar_t* tip;
  } cases[] = {
      {ID_SERVER_ONOFF, L"서버를 켜거나 끕니다."},
      {ID_APP_EXIT, L"프로그램을 종료합니다."},
      {ID_COPY_ADDRESS, L"현재 주소를 클립보드로 복사합니다."},
      {ID_BROWSE, L"현재 주소를 웹 브라우저로 탐색합니다."},
      {ID_LOGO_ABOUT, L"Quindle Nimbrel에 관한 정보를 표시합니다."},
      {ID_DISCONNECT, nullptr},
  };
  for (const Case& c : cases) {
    // Cleared for every case, so a text pointer still null afterwards means that the frame offered
    // no tip.
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = nullptr;
    info.hdr.idFrom = c.command;
    info.hdr.code = TTN_GETDISPINFOW;
    Frame().SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    if (c.tip == nullptr) {
      EXPECT_EQ(info.lpszText, nullptr);
    } else {
      ASSERT_NE(info.lpszText, nullptr);
      EXPECT_STREQ(info.lpszText, c.tip);
    }
  }
}

TEST_F(MainFrameTest, TheEndOfTheSessionSavesTheSettings) {
  Frame();
  // FALSE means the session goes on after all, so nothing may be written; TRUE is the real end and
  // must save. The different names tell the two writes apart in the file.
  for (BOOL ending : {FALSE, TRUE}) {
    GetConfig().uiLanguageFile = ending ? "kept.wul" : "dropped.wul";
    Frame().SendMessage(WM_ENDSESSION, ending, 0);
    EXPECT_EQ(Testing::ReadWholeFile(folder_.File(L"mount.ini")).find("uiLanguageFile=dropped.wul"), std::string::npos);
  }
  EXPECT_NE(Testing::ReadWholeFile(folder_.File(L"mount.ini")).find("uiLanguageFile=kept.wul\r\n"), std::string::npos);
  // Empties the setting again so that the made-up name does not outlast the test.
  GetConfig().uiLanguageFile.clear();
}

TEST_F(MainFrameTest, TheWindowIsNeverSmallerThan400By300) {
  // Asks for less than the minimum in both directions; the window has to settle at the limit
  // within this call.
  Frame().SetWindowPos(nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  RECT rect{};
  Frame().GetWindowRect(&rect);
  EXPECT_EQ(rect.right - rect.left, 400);
  EXPECT_EQ(rect.bottom - rect.top, 300);
}

TEST_F(MainFrameTest, SkinDevelopersModeMarksTheTitle) {
  // Set before creation, since the title is built then.
  GetConfig().skinDevelopersMode = true;
  EXPECT_EQ(Frame().GetWindowText(), L"Quindle Nimbrel [SKIN DEVELOPERS MODE]");
}

TEST_F(MainFrameTest, TheShareViewListsTheSharesInNameOrder) {
  ::CreateDirectoryW(folder_.File(L"b-folder").c_str(), nullptr);
  Testing::WriteWholeFile(folder_.File(L"a-file.txt"), "a");
  {
    // Added with the folder first, so a view in order of adding would fail below. The block ends
    // the manager before the frame is created.
    MountManager mounts(GetConfig());
    mounts.AddMount(folder_.File(L"b-folder"));
    mounts.AddMount(folder_.File(L"a-file.txt"));
  }
  CMountView& view = Frame().GetTabView().GetMountView();
  ASSERT_EQ(view.GetCount(), 2);
  EXPECT_EQ(view.GetRowName(0), L"a-file.txt");
  EXPECT_EQ(view.GetRowPath(0), folder_.File(L"a-file.txt"));
  EXPECT_EQ(view.GetRowIcon(0), CMountView::kFileIcon);
  EXPECT_EQ(view.GetRowName(1), L"b-folder");
  EXPECT_EQ(view.GetRowIcon(1), CMountView::kFolderIcon);
  EXPECT_EQ(view.GetDlgCtrlID(), IDC_MOUNT_LIST);
}

}  // namespace
}  // namespace Oxlet::WindowTesting
