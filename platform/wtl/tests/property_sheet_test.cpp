/*
 * Runs a three-page wizard on the test thread while a second thread finds it and presses its
 * buttons. Each page sets the sheet's buttons when it becomes active, and the second page offers
 * Next only while its check box is ticked. The driver records captions and button states in local
 * variables, which the test reads after joining it. The second test only cancels the wizard and
 * checks the result.
 */
#include "wtl/property_sheet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "test_windows.h"

namespace wtl {
namespace {

// Control ids of the buttons inside the sheet window, as passed to WaitForButtonState.
constexpr int kBack = 0x3023;
constexpr int kNext = 0x3024;
constexpr int kFinish = 0x3025;

// Counts page activations over all pages. The cancel test activates a page too, so a test that
// checks the count has to reset it first.
std::atomic<int> g_activations{0};

class PageOne : public CWizard97ExteriorPageImpl<PageOne> {
 public:
  enum { IDD = 410 };
  BEGIN_MSG_MAP(PageOne)
    CHAIN_MSG_MAP(CWizard97ExteriorPageImpl<PageOne>)
  END_MSG_MAP()
  int OnSetActive() {
    ++g_activations;
    SetWizardButtons(PSWIZB_NEXT);
    return 0;
  }
};

class PageTwo : public CWizard97ExteriorPageImpl<PageTwo> {
 public:
  enum { IDD = 411 };
  BEGIN_MSG_MAP(PageTwo)
    COMMAND_HANDLER(1010, BN_CLICKED, OnChoose)
    CHAIN_MSG_MAP(CWizard97ExteriorPageImpl<PageTwo>)
  END_MSG_MAP()
  int OnSetActive() {
    ++g_activations;
    // The check box keeps its state while another page is shown, so working the buttons out again
    // here restores Next when the user comes back.
    SetButtons();
    return 0;
  }
  LRESULT OnChoose(WORD, WORD, HWND, BOOL&) {
    SetButtons();
    return 0;
  }
  // Called on activation and on every click of the check box, so both paths follow the same rule:
  // Back is there either way, Next only with the tick.
  void SetButtons() {
    SetWizardButtons(PSWIZB_BACK | (::IsDlgButtonChecked(m_hWnd, 1010) == BST_CHECKED ? PSWIZB_NEXT : 0));
  }
};

class PageThree : public CWizard97ExteriorPageImpl<PageThree> {
 public:
  enum { IDD = 412 };
  BEGIN_MSG_MAP(PageThree)
    CHAIN_MSG_MAP(CWizard97ExteriorPageImpl<PageThree>)
  END_MSG_MAP()
  int OnSetActive() {
    ++g_activations;
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return 0;
  }
};

class TestWizard : public CWizard97SheetImpl<TestWizard> {
 public:
  // The pages are members and so are already constructed when the body adds them. They live as
  // long as the sheet.
  TestWizard() : CWizard97SheetImpl(L"", L"", L"") {
    AddPage(one);
    AddPage(two);
    AddPage(three);
  }
  PageOne one;
  PageTwo two;
  PageThree three;
};

using testing::CurrentPageCaption;
using testing::WaitForButtonState;
using testing::WaitForWizard;

TEST(PropertySheetTest, AWizardsPagesSteerItsButtons) {
  g_activations = 0;
  TestWizard wizard;
  EXPECT_EQ(wizard.GetPageCount(), 3);
  std::wstring first, second, third;
  // Each flag starts as the opposite of what is expected, so a driver that gives up early makes
  // the test fail.
  bool nextAtFirst = false, nextBeforeChoice = true, nextAfterChoice = false, nextAfterReturn = false;
  bool finishAtLast = false, backAtSecond = false;
  std::thread driver([&] {
    HWND sheet = WaitForWizard();
    if (sheet == nullptr) return;
    first = CurrentPageCaption(sheet);
    nextAtFirst = WaitForButtonState(sheet, kNext, true);
    ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    second = CurrentPageCaption(sheet);
    nextBeforeChoice = WaitForButtonState(sheet, kNext, false);
    backAtSecond = WaitForButtonState(sheet, kBack, true);
    HWND page = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ::SendMessageW(::GetDlgItem(page, 1010), BM_CLICK, 0, 0);
    nextAfterChoice = WaitForButtonState(sheet, kNext, true);
    ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_BACK, 0);
    // The result is not needed. Waiting for Back to be disabled makes sure the first page has set
    // its buttons before Next is pressed.
    WaitForButtonState(sheet, kBack, false);
    ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    nextAfterReturn = WaitForButtonState(sheet, kNext, true);
    ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    third = CurrentPageCaption(sheet);
    finishAtLast = WaitForButtonState(sheet, kFinish, true);
    ::PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
  });
  // Blocks until the driver ends the wizard, so the driver has to be started first.
  const INT_PTR result = wizard.DoModal(nullptr);
  driver.join();
  EXPECT_EQ(first, L"Wizard Page One");
  EXPECT_TRUE(nextAtFirst);
  EXPECT_EQ(second, L"Wizard Page Two");
  EXPECT_FALSE(nextBeforeChoice);
  EXPECT_TRUE(backAtSecond);
  EXPECT_TRUE(nextAfterChoice);
  EXPECT_TRUE(nextAfterReturn);
  EXPECT_EQ(third, L"Wizard Page Three");
  EXPECT_TRUE(finishAtLast);
  EXPECT_GT(result, 0);
  // The path is one, two, back to one, two again, three: five activations.
  EXPECT_EQ(g_activations, 5);
  EXPECT_EQ(wizard.one.m_hWnd, nullptr);
}

TEST(PropertySheetTest, CancelEndsAWizardWithZero) {
  TestWizard wizard;
  std::thread driver([] {
    // Posted, so the driver does not wait for the sheet while it closes.
    if (HWND sheet = WaitForWizard()) ::PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  });
  EXPECT_EQ(wizard.DoModal(nullptr), 0);
  driver.join();
}

}  // namespace
}  // namespace wtl
