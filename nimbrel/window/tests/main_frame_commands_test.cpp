/*
 * Drives the main frame through its commands and keys and checks what the user would meet: message
 * boxes, shell opens, tray calls, clipboard text and log rows, which the fixture records or reads
 * back. The frame comes into being at the first Frame() call, so settings and shares that a test
 * depends on are stored before it. What a command does itself is checked at once, while anything
 * another thread reports, such as the server's address, is waited for with PumpUntil. An answer to
 * a box has to be queued before the command that asks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "foundation/log_queue.h"
#include "foundation/quindle_config.h"
#include "foundation/socket.h"
#include "foundation/trace.h"
#include "frame_fixture.h"
#include "server/quindle_server.h"
#include "window/resource.h"
#include "wtl/controls.h"

namespace Oxlet::WindowTesting {
namespace {

using ::testing::EndsWith;

constexpr wchar_t kNotRunning[] = L"서버가 작동중인 상태에서만 가능합니다.\n서버를 먼저 켜주세요.";

class CommandTest : public FrameTest {
 protected:
  // A row in the transfer view, as a connection's would be.
  void AddTransferRow() { Frame().GetTabView().GetStatusView().OnConnectionAdded(99); }
};

// One frame serves all cases in turn, so each case starts from the server state the one before
// left. Questions get No here, which keeps the window and the server alive for the next case.
TEST_F(CommandTest, TheFrameCommandsAskOrRefuseWithTheseBoxes) {
  struct Case {
    UINT command;
    bool running;
    bool transferRow;
    const wchar_t* text;
    const wchar_t* caption;
    UINT flags;
  } cases[] = {
      {ID_LOG_FILTER, false, false, L"죄송합니다. 현재 버전에서 지원되지 않는 기능입니다.", L"", MB_OK},
      {ID_SPEED_LIMIT, true, false, L"죄송합니다. 현재 버전에서 지원되지 않는 기능입니다.", L"", MB_OK},
      {ID_DISCONNECT, true, false, L"연결을 끊을 항목을 선택해 주세요.", L"연결 끊기", MB_OK | MB_ICONERROR},
      {ID_COPY_ADDRESS, false, false, kNotRunning, L"주소 복사 실패", MB_OK | MB_ICONERROR},
      {ID_BROWSE, false, false, kNotRunning, L"탐색 실패", MB_OK | MB_ICONERROR},
      {ID_APP_EXIT, false, false, L"Nimbrel를 종료하시겠습니까?", L"종료 확인", MB_YESNO | MB_ICONQUESTION},
      {ID_APP_EXIT, true, true, L"Nimbrel를 종료하시겠습니까? (아직 접속중인 사용자가 있습니다)", L"종료 확인",
       MB_YESNO | MB_ICONQUESTION},
      {ID_SERVER_ONOFF, true, true, L"아직 접속중인 사용자가 있습니다. 서버를 중지할까요?", L"서버 중지 확인",
       MB_YESNO | MB_ICONQUESTION},
  };
  Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The command toggles, so it is sent only when the state differs. The one stop this causes,
    // before the copy case, finds no transfer row and therefore raises no question.
    if (c.running != Frame().GetServer()->IsRunning()) Command(ID_SERVER_ONOFF);
    CStatusView& transfers = Frame().GetTabView().GetStatusView();
    transfers.DeleteAllItems();
    if (c.transferRow) AddTransferRow();
    // Taken after the set-up, so that a box from the toggle above could not be mistaken for the
    // command's own.
    const size_t before = Boxes().size();
    Command(c.command);
    ASSERT_EQ(Boxes().size(), before + 1);
    const MessageBoxCall box = Boxes().back();
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.flags, c.flags);
    EXPECT_EQ(box.owner, Frame().m_hWnd);
  }
  // Answered No: still there, still running.
  EXPECT_TRUE(Frame().IsWindow());
  // The last case asked to stop a server with a transfer row; No must leave it running.
  EXPECT_TRUE(Frame().GetServer()->IsRunning());
  EXPECT_TRUE(ShellOpens().empty());
}

TEST_F(CommandTest, ExitAnsweredYesEndsTheWindowAndItsLoop) {
  Frame();
  boxes_.QueueAnswer(IDYES);
  Command(ID_APP_EXIT);
  EXPECT_FALSE(Frame().IsWindow());
  MSG quit{};
  // Destroying the window posts the quit message. Removing it here also keeps it from ending a
  // later message loop on this thread.
  ASSERT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 1u);
  ASSERT_FALSE(TrayCalls().empty());
  // The last tray call has to remove the icon, or it would outlive the window.
  EXPECT_EQ(TrayCalls().back().message, static_cast<DWORD>(NIM_DELETE));
}

TEST_F(CommandTest, BrowseOpensTheShownAddressWithTheShell) {
  ASSERT_TRUE(StartServer());
  const std::wstring address = L"http://127.0.0.1:" + std::to_wstring(Frame().GetServer()->GetPort()) + L"/";
  // The address comes from another thread after the start, and the command uses the text shown, so
  // the test waits for it first.
  ASSERT_TRUE(PumpUntil([&] { return wtl::CWindow(Frame().GetAddressEdit()).GetWindowText() == address; }));
  Command(ID_BROWSE);
  ASSERT_EQ(ShellOpens().size(), 1u);
  EXPECT_EQ(ShellOpens()[0].verb, L"open");
  EXPECT_EQ(ShellOpens()[0].file, address);
  EXPECT_EQ(ShellOpens()[0].folder, L".");
  EXPECT_EQ(ShellOpens()[0].show, SW_SHOWNORMAL);
  EXPECT_TRUE(Boxes().empty());
}

// The clipboard's Unicode text; "<none>" without one.
TEST_F(CommandTest, CopyPutsTheShownAddressOnTheClipboard) {
  ASSERT_TRUE(StartServer());
  const std::wstring address = L"http://127.0.0.1:" + std::to_wstring(Frame().GetServer()->GetPort()) + L"/";
  ASSERT_TRUE(PumpUntil([&] { return wtl::CWindow(Frame().GetAddressEdit()).GetWindowText() == address; }));
  Command(ID_COPY_ADDRESS);
  EXPECT_EQ(ClipboardText(), address);
  // Control+C in the address edit is the edit's own copy of its selection.
  ::OpenClipboard(nullptr);
  ::EmptyClipboard();
  ::CloseClipboard();
  ::SetFocus(Frame().GetAddressEdit());
  Frame().GetAddressEdit();
  ::SendMessageW(Frame().GetAddressEdit(), EM_SETSEL, 0, 4);
  // A true result means the frame consumed the key. The selection 0 to 4 covers "http", so a copy
  // of the whole address would show up as a different text.
  EXPECT_TRUE(PressKey('C', true));
  EXPECT_EQ(ClipboardText(), L"http");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(CommandTest, AStartOnATakenPortIsLogged) {
  ASSERT_TRUE(InitializeSockets());
  TCPServerSocket taken;
  // Port 0 lets the system pick a free port. The socket stays open, so the server cannot listen on
  // the same one.
  ASSERT_TRUE(taken.Listen(0));
  std::string address;
  uint16_t port = 0;
  ASSERT_TRUE(taken.GetLocalAddress(address, port));
  GetConfig().port = port;
  EXPECT_FALSE(StartServer());
  EXPECT_TRUE(PumpUntil([&] {
    std::vector<std::wstring> rows = LogRows();
    return !rows.empty() && rows.back().find(L"서버를 시작하지 못했습니다.") != std::wstring::npos;
  }));
  // Only the end is compared, since a row may carry other text before the message.
  EXPECT_THAT(LogRows().back(), EndsWith(L"서버를 시작하지 못했습니다."));
  EXPECT_EQ(wtl::CToolBarCtrl(Frame().GetMainToolBar()).GetButtonText(ID_SERVER_ONOFF), L"꺼짐");
  taken.Close();
  ReleaseSockets();
}

TEST_F(CommandTest, AFatalLineOfAnotherThreadShowsItsBoxOnTheWindowsThread) {
  Frame();
  // Joining first makes sure the line was traced before the check below. That no box exists yet
  // shows that the other thread only hands the text over; the box opens when this thread pumps its
  // messages.
  std::thread([] { TraceLog(TraceFatal, "%s", "fatal elsewhere"); }).join();
  EXPECT_TRUE(Boxes().empty());
  ASSERT_TRUE(PumpUntil([&] { return !Boxes().empty(); }));
  const MessageBoxCall box = Boxes()[0];
  EXPECT_EQ(box.caption, L"Quindle Nimbrel");
  EXPECT_NE(box.text.find(L"fatal elsewhere"), std::wstring::npos);
}

TEST_F(CommandTest, ClearLogEmptiesTheLogView) {
  Frame().GetTabView().GetLogView().AddLogLine(L"one", 16);
  Command(ID_CLEAR_LOG);
  EXPECT_EQ(Frame().GetTabView().GetLogView().GetItemCount(), 0);
}

TEST_F(CommandTest, TheDeveloperKeysReloadOrUnloadAndWarn) {
  Frame();
  // The second argument holds Control down: Control+F5 reloads skins and plugins, Control+F6
  // unloads the plugins.
  EXPECT_TRUE(PressKey(VK_F5, true));
  EXPECT_TRUE(PressKey(VK_F6, true));
  std::vector<MessageBoxCall> boxes = Boxes();
  // Asserted, because the two boxes are indexed below.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            L"모든 스킨과 플러그인을 다시 읽었습니다.\n\n주의: 이 키는 개발 용도로만 사용해야 합니다.\n사용자가 서버를 "
            L"이용하고 있을 때 이 기능을 이용하는 것은 위험할 수 있습니다.");
  EXPECT_EQ(boxes[1].text,
            L"모든 플러그인을 해제했습니다. 다시 로딩하려면 Ctrl+F5 키를 누르십시오.\n\n주의: 이 키는 개발 용도로만 "
            L"사용해야 합니다.\n사용자가 서버를 이용하고 있을 때 이 기능을 이용하는 것은 위험할 수 있습니다.");
  for (const MessageBoxCall& box : boxes) {
    EXPECT_EQ(box.caption, L"Quindle Nimbrel");
    EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  }
}

TEST_F(CommandTest, KeysActOnTheSelectedTab) {
  CMyTabViewCtrl& tabs = Frame().GetTabView();
  // Delete on the transfer tab disconnects (nothing selected: the refusal).
  tabs.SelectTab(kTransferTab);
  // The key counts as handled even though the command only refuses.
  EXPECT_TRUE(PressKey(VK_DELETE));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, L"연결 끊기");
  // On the log tab it does nothing, and is consumed all the same.
  tabs.SelectTab(kLogTab);
  EXPECT_TRUE(PressKey(VK_DELETE));
  EXPECT_TRUE(PressKey(VK_INSERT));
  EXPECT_EQ(Boxes().size(), 1u);
  // Control+A outside the share tab passes on.
  tabs.SelectTab(kTransferTab);
  // False means the key was not consumed, so it goes on to the focused control.
  EXPECT_FALSE(PressKey('A', true));
  EXPECT_FALSE(PressKey('Q'));
}

TEST_F(CommandTest, ControlKeysSwitchTabsAndTheirToolbars) {
  CMyTabViewCtrl& tabs = Frame().GetTabView();
  wtl::CReBarCtrl rebar(Frame().m_hWndToolBar);
  // Bands are addressed by position but known by id, so the id is translated before the style is
  // read.
  auto shown = [&](UINT band) { return !(rebar.GetBandStyle(rebar.IdToIndex(band)) & RBBS_HIDDEN); };
  struct Case {
    UINT key;
    bool shift;
    int tab;
  } cases[] = {{VK_TAB, true, kLogTab}, {VK_TAB, false, kShareTab}, {VK_TAB, false, kTransferTab},
               {'3', false, kLogTab},   {'1', false, kShareTab},  {'2', false, kTransferTab}};
  // The order matters, as the frame opens on the share tab: Control+Shift+Tab goes backwards and
  // wraps to the log tab, and the next Control+Tab wraps forwards to the share tab again.
  for (const Case& c : cases) {
    EXPECT_TRUE(PressKey(c.key, true, c.shift));
    EXPECT_EQ(tabs.GetCurSel(), c.tab);
    EXPECT_EQ(tabs.GetActiveTab(), c.tab);
    EXPECT_TRUE(::IsWindowVisible(tabs.GetView(c.tab)));
    // The three tab bands have consecutive ids in tab order, so adding the tab number finds the
    // band. For the log tab the neighbour is (2 + 1) % 3 = 0, the share band.
    EXPECT_TRUE(shown(CMainFrame::kShareBand + c.tab));
    EXPECT_FALSE(shown(CMainFrame::kShareBand + (c.tab + 1) % 3));
  }
}

TEST_F(CommandTest, ControlAOnTheShareTabSelectsEveryShare) {
  ::CreateDirectoryW(folder_.File(L"one").c_str(), nullptr);
  ::CreateDirectoryW(folder_.File(L"two").c_str(), nullptr);
  {
    // A manager of its own stores the shares in the configuration before the frame is created, so
    // that the view finds them when it fills.
    MountManager mounts(GetConfig());
    mounts.AddMount(folder_.File(L"one"));
    mounts.AddMount(folder_.File(L"two"));
  }
  CMountView& shares = Frame().GetTabView().GetMountView();
  EXPECT_TRUE(PressKey('A', true));
  EXPECT_EQ(shares.GetSelectedRows(), (std::vector<int>{0, 1}));
}

TEST_F(CommandTest, EscapeHidesIntoTheTray) {
  Frame();
  EXPECT_TRUE(PressKey(VK_ESCAPE));
  EXPECT_FALSE(Frame().IsWindowVisible());
  EXPECT_TRUE(Frame().IsHiddenInTray());
  // A single call also shows that the icon is added only on hiding, not when the frame is created.
  ASSERT_EQ(TrayCalls().size(), 1u);
  EXPECT_EQ(TrayCalls()[0].message, static_cast<DWORD>(NIM_ADD));
}

}  // namespace
}  // namespace Oxlet::WindowTesting
