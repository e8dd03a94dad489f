/*
 * Runs a small dialog both modally and modelessly and checks what it leaves behind. DoModal holds
 * the thread that calls it, so another thread has to find the window by its caption and end it: a
 * driver thread in the first test, the test thread itself in the second. The link test creates the
 * dialog modelessly, so it can send messages to a subclassed control from the same thread. For its
 * length the shell opener is swapped for a recorder, which must be put back at the end.
 */
#include "wtl/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "test_windows.h"
#include "wtl/hyperlink.h"
#include "wtl/shell_open.h"

namespace wtl {
namespace {

constexpr UINT kAnswer = WM_APP + 5;

class TestDialog : public CDialogImpl<TestDialog> {
 public:
  enum { IDD = 400 };
  BEGIN_MSG_MAP(TestDialog)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(kAnswer, OnAnswer)
    COMMAND_ID_HANDLER(IDOK, OnOK)
    COMMAND_ID_HANDLER(IDCANCEL, OnCloseCmd)
  END_MSG_MAP()

  LRESULT OnInitDialog(UINT, WPARAM, LPARAM lParam, BOOL&) {
    initParam = lParam;
    SetDlgItemText(1001, L"start");
    return TRUE;
  }
  LRESULT OnAnswer(UINT, WPARAM, LPARAM, BOOL&) { return 42; }
  LRESULT OnOK(WORD, WORD, HWND, BOOL&) {
    // Copied into a member because the control no longer exists when DoModal has returned and the
    // test looks at the text.
    typed = GetDlgItemText(1001);
    EndDialog(IDOK);
    return 0;
  }

  LPARAM initParam = 0;
  std::wstring typed;
};

TEST(DialogTest, AModalDialogWithAnOwnerReturnsWhatEndsIt) {
  HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
  TestDialog dialog;
  LRESULT answered = 0;
  std::wstring seenText;
  HWND seenOwner = nullptr;
  INT_PTR result;
  {
    // The driver lives in an inner block so that its destructor joins the thread before the
    // expectations read what the lambda wrote.
    testing::WindowDriver driver(L"Test Dialog", [&](HWND window) {
      if (window == nullptr) return;
      seenOwner = ::GetWindow(window, GW_OWNER);
      answered = ::SendMessageW(window, kAnswer, 0, 0);
      wchar_t text[64] = {};
      ::GetDlgItemTextW(window, 1001, text, 64);
      seenText = text;
      ::SetDlgItemTextW(window, 1001, L"typed");
      ::SendMessageW(::GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
    });
    result = dialog.DoModal(owner, 99);
  }
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.initParam, 99);
  EXPECT_EQ(seenOwner, owner);
  EXPECT_EQ(seenText, L"start");
  EXPECT_EQ(answered, 42);  // the message result of a handled message
  EXPECT_EQ(dialog.typed, L"typed");
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  ::DestroyWindow(owner);
}

TEST(DialogTest, AModalDialogRunsOnAnyThreadWithoutAnOwner) {
  INT_PTR result = 0;
  // Starts as a non-null value, so the null expected below can only come from the GetWindow call.
  HWND seenOwner = reinterpret_cast<HWND>(1);
  std::thread modal([&] {
    TestDialog dialog;
    result = dialog.DoModal(nullptr);
  });
  HWND window = testing::WaitForWindow(L"Test Dialog");
  ASSERT_NE(window, nullptr);
  // Asked before the cancel is posted, since the window may be gone right afterwards.
  seenOwner = ::GetWindow(window, GW_OWNER);
  ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  modal.join();
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(seenOwner, nullptr);
}

TEST(HyperLinkTest, AClickOrSpaceOpensTheAddressThroughTheShellOpener) {
  std::vector<ShellOpenCall> opened;
  ShellOpener previous = SetShellOpener([&](const ShellOpenCall& call) {
    opened.push_back(call);
    return true;
  });
  TestDialog dialog;
  ASSERT_NE(dialog.Create(nullptr), nullptr);
  CHyperLink link;
  link.SetHyperLink(L"http://www.example.com/");
  ASSERT_TRUE(link.SubclassWindow(dialog.GetDlgItem(1002)));
  EXPECT_EQ(link.GetLabel(), L"link text");
  EXPECT_EQ(link.SendMessage(WM_NCHITTEST), HTCLIENT);

  link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  link.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  link.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5000, 2));  // released outside
  link.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  // Three gestures but two calls: the click released at (2, 2) and the space key open the address,
  // while the release at x = 5000 drops the press.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].verb, L"open");
  EXPECT_EQ(opened[0].file, L"http://www.example.com/");
  EXPECT_EQ(opened[0].show, SW_SHOWNORMAL);

  link.SetLabel(L"new label");
  EXPECT_EQ(link.GetWindowText(), L"new label");
  dialog.EndDialog(0);
  EXPECT_EQ(link.m_hWnd, nullptr);
  SetShellOpener(previous);
}

}  // namespace
}  // namespace wtl
