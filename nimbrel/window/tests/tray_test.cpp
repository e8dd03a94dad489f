/*
 * Checks when the frame adds and removes its tray icon and when a balloon goes with it. Window
 * messages stand in for the shell's mouse notices, and the calls the frame makes are read back
 * from TrayCalls in order. The list keeps growing during a test, so the counts and indexes depend
 * on the order of the steps. Calling Frame() also creates the window, so settings that matter at
 * its start are made before it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "foundation/quindle_config.h"
#include "frame_fixture.h"
#include "registry_sandbox.h"
#include "window/window_messages.h"

namespace Oxlet::WindowTesting {
namespace {

class TrayTest : public FrameTest {};

TEST_F(TrayTest, TheFirstCloseShowsTheBalloonOnceAndLaterOnesNone) {
  Frame().SendMessage(WM_CLOSE);
  EXPECT_FALSE(Frame().IsWindowVisible());
  EXPECT_TRUE(Frame().IsHiddenInTray());
  ASSERT_EQ(TrayCalls().size(), 1u);
  // Refers into the recorded list, so all its fields are read before a further tray call can make
  // the list grow and move its records.
  const NOTIFYICONDATAW& first = TrayCalls()[0].record;
  EXPECT_EQ(TrayCalls()[0].message, static_cast<DWORD>(NIM_ADD));
  // In the 32-bit layout 936 bytes reach to the end of dwInfoFlags, so the balloon's text, title,
  // timeout and icon are part of the record.
  EXPECT_EQ(first.cbSize, 936u);
  EXPECT_EQ(first.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO));
  EXPECT_STREQ(first.szInfoTitle, L"Nimbrel 실행 중 ");
  EXPECT_STREQ(first.szInfo, L"Nimbrel가 최소화 된 상태에서 실행 중입니다!");
  EXPECT_EQ(first.uTimeout, 15000u);
  EXPECT_EQ(first.dwInfoFlags, static_cast<DWORD>(NIIF_INFO));
  EXPECT_STREQ(first.szTip, L"Quindle Nimbrel");
  EXPECT_EQ(first.hWnd, Frame().m_hWnd);
  EXPECT_EQ(first.uID, 0u);
  EXPECT_EQ(first.uCallbackMessage, WM_TRAY_NOTIFY);
  EXPECT_NE(first.hIcon, nullptr);

  // A release while hidden leaves the icon; a double click restores and
  // the next release takes the icon away.
  Frame().SendMessage(WM_TRAY_NOTIFY, 0, WM_LBUTTONUP);
  EXPECT_EQ(TrayCalls().size(), 1u);
  Frame().SendMessage(WM_TRAY_NOTIFY, 0, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(Frame().IsWindowVisible());
  EXPECT_FALSE(Frame().IsHiddenInTray());
  // The double click by itself must not remove the icon; the count changes with the release that
  // follows it.
  EXPECT_EQ(TrayCalls().size(), 1u);
  Frame().SendMessage(WM_TRAY_NOTIFY, 0, WM_LBUTTONUP);
  ASSERT_EQ(TrayCalls().size(), 2u);
  EXPECT_EQ(TrayCalls()[1].message, static_cast<DWORD>(NIM_DELETE));
  EXPECT_EQ(TrayCalls()[1].record.hWnd, Frame().m_hWnd);

  // The second close on the same frame adds the icon again, this time without NIF_INFO.
  Frame().SendMessage(WM_CLOSE);
  ASSERT_EQ(TrayCalls().size(), 3u);
  EXPECT_EQ(TrayCalls()[2].message, static_cast<DWORD>(NIM_ADD));
  // 152 bytes are six fields of 4 bytes and a tip of 64 wide characters, so this record ends
  // before the balloon fields.
  EXPECT_EQ(TrayCalls()[2].record.cbSize, 152u);
  EXPECT_EQ(TrayCalls()[2].record.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));

  // The restore command shows the window and takes the icon away.
  Command(ID_RESTORE);
  EXPECT_TRUE(Frame().IsWindowVisible());
  EXPECT_FALSE(Frame().IsHiddenInTray());
  EXPECT_EQ(TrayCalls().back().message, static_cast<DWORD>(NIM_DELETE));
}

// The window hides in all three cases; the autorun entry decides about the balloon. The program's
// own path counts as registered with or without quotes, while the path of another program does
// not, and then the balloon is shown.
TEST_F(TrayTest, AStartInTheTrayWithAutostartHidesAtOnceWithoutABalloon) {
  struct Case {
    std::wstring autorun;
    bool registered;
  } cases[] = {{GetProgramPath(), true}, {L"\"" + GetProgramPath() + L"\"", true}, {L"C:\\other.exe", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autorun);
    RegistrySandbox registry;
    registry.SetAutorun(c.autorun);
    // Set before Frame() makes the window, which is when a start in the tray is decided.
    GetConfig().bootOnTray = true;
    Frame();
    EXPECT_EQ(Frame().IsAutorunRegistered(), c.registered);
    // The frame may hide a little after its creation, so the state is pumped for.
    EXPECT_TRUE(PumpUntil([&] { return Frame().IsHiddenInTray(); }));
    EXPECT_FALSE(Frame().IsWindowVisible());
    ASSERT_EQ(TrayCalls().size(), 1u);
    EXPECT_EQ((TrayCalls()[0].record.uFlags & NIF_INFO) != 0, !c.registered);
    DestroyFrame();
    // Cleared after DestroyFrame, so calls recorded while the frame goes down do not count in the
    // next case, which expects exactly one.
    const_cast<std::vector<TrayCall>&>(TrayCalls()).clear();
  }
}

// The open popup menu of this process ("#32768"), null when none opens.
HWND WaitForPopupMenu(int timeoutMs) {
  // Looks every 20 ms and once even with a timeout of 0.
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    HWND menu = nullptr;
    // Passing the last match back in continues the search behind it, so menus of other processes
    // are stepped over instead of ending the search.
    while ((menu = ::FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr) {
      DWORD process = 0;
      ::GetWindowThreadProcessId(menu, &process);
      if (process == ::GetCurrentProcessId() && ::IsWindowVisible(menu)) return menu;
    }
    ::Sleep(20);
  }
  return nullptr;
}

TEST_F(TrayTest, ARightClickOpensTheTrayMenuWhoseRestoreBringsTheWindowBack) {
  Frame().SendMessage(WM_CLOSE);
  ASSERT_TRUE(Frame().IsHiddenInTray());
  // Wine opens no popup menu for a hidden owner (measured here); the window
  // is shown without leaving the tray state.
  Frame().ShowWindow(SW_SHOW);
  bool opened = false;
  // The right click below does not return while the menu is open, so the choice has to come from a
  // second thread. It posts its keys and leaves the menu to this thread's own message loop.
  std::thread chooser([&] {
    HWND menu = WaitForPopupMenu(10000);
    opened = menu != nullptr;
    if (menu == nullptr) return;
    // The first entry, "원래대로(&R)".
    ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
  });
  Frame().SendMessage(WM_TRAY_NOTIFY, 0, WM_RBUTTONDOWN);
  chooser.join();
  // Read after the join, so the two threads do not touch the flag at the same time.
  EXPECT_TRUE(opened);
  // The chosen command can still be waiting in the queue when the menu has closed, so it needs
  // pumping.
  EXPECT_TRUE(PumpUntil([&] { return Frame().IsWindowVisible(); }, 5000));
  EXPECT_FALSE(Frame().IsHiddenInTray());
  EXPECT_EQ(TrayCalls().back().message, static_cast<DWORD>(NIM_DELETE));
}

TEST_F(TrayTest, TheIconComesBackWhenTheTaskbarIsMadeAgain) {
  Frame();
  // Registering the same name gives the same message number everywhere in the session, so this is
  // the message the frame listens for.
  Frame().SendMessage(::RegisterWindowMessageW(L"TaskbarCreated"));
  // This is the first tray call of the test: a frame that starts visible adds no icon by itself.
  ASSERT_EQ(TrayCalls().size(), 1u);
  EXPECT_EQ(TrayCalls()[0].message, static_cast<DWORD>(NIM_ADD));
  EXPECT_TRUE(Frame().IsWindowVisible());
  // Visible, so a click takes it away again.
  Frame().SendMessage(WM_TRAY_NOTIFY, 0, WM_LBUTTONUP);
  EXPECT_EQ(TrayCalls().back().message, static_cast<DWORD>(NIM_DELETE));
}

}  // namespace
}  // namespace Oxlet::WindowTesting
