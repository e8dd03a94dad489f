/*
 * Runs a page control with four pages in real windows. TPagesForm builds and shows the form and
 * lets pending messages run; Tabs reads the captions back from the native control, and ChooseTab
 * plays the user. The tests compare three views of one state that have to agree: the page objects,
 * the native tabs and the visible windows.
 */
#include "vcl/page_controls.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "vcl/forms.h"
#include "vcl/std_controls.h"
#include "window_capture.h"

namespace {

struct TPagesForm {
  // Owns the controls created with it, so the raw pointers below hold only as long as the form
  // does.
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TPageControl* pages;
  std::vector<TTabSheet*> sheets;
  int changes = 0;

  TPagesForm() {
    form->SetBounds(100, 100, 320, 240);
    pages = TPageControl::Create(form.get());
    pages->SetParent(form.get());
    pages->SetAlign(alClient);
    pages->OnChange = MakeMethod<&TPagesForm::Changed>(this);
    for (const wchar_t* caption : {L"Items", L"Search", L"Notes", L"Info"}) {
      TTabSheet* sheet = TTabSheet::Create(form.get());
      sheet->SetCaption(caption);
      // The form is the owner; this call is what makes the sheet a page of the control.
      sheet->SetPageControl(pages);
      TLabel* label = TLabel::Create(form.get());
      label->SetCaption(std::wstring(L"Page ") + caption);
      label->SetParent(sheet);
      label->SetBounds(8, 8, 100, 13);
      sheets.push_back(sheet);
    }
    form->Show();
    RunPendingMessages();
  }
  void Changed(TObject*) { ++changes; }
  std::vector<std::wstring> Tabs() const {
    std::vector<std::wstring> tabs;
    HWND window = pages->Handle();
    for (int i = 0; i < TabCtrl_GetItemCount(window); ++i) {
      wchar_t text[32] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 32;
      SendMessageW(window, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
      tabs.push_back(text);
    }
    return tabs;
  }
  // The tab control's notice that the user chose tab Index.
  void ChooseTab(int index) {
    HWND window = pages->Handle();
    // Setting the selection by code sends no TCN_SELCHANGE, so the notice is sent by hand to the
    // form, the control's parent. The selection comes first, so that a handler asking the control
    // finds the new tab.
    TabCtrl_SetCurSel(window, index);
    NMHDR header{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(form->Handle(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  }
};

TEST(PageControl, ShowsOnePageInTheAreaBelowItsTabs) {
  TPagesForm f;
  EXPECT_TRUE(IsWindowOfClass(f.pages->Handle(), L"TPageControl"));
  EXPECT_EQ(f.Tabs(), (std::vector<std::wstring>{L"Items", L"Search", L"Notes", L"Info"}));
  EXPECT_EQ(f.pages->ActivePage(), f.sheets[0]);
  EXPECT_TRUE(IsWindowVisible(f.sheets[0]->Handle()));
  EXPECT_FALSE(IsWindowVisible(f.sheets[1]->Handle()));
  TRect area = f.pages->DisplayRect();
  EXPECT_GT(area.Top, 10);
  EXPECT_EQ(f.sheets[0]->BoundsRect(), area);
  // A hidden page is laid out too, not just the one showing.
  EXPECT_EQ(f.sheets[3]->BoundsRect(), area);
  SaveWindowScreenshot(f.form->Handle(), TEST_BINARY_DIR L"/screenshots", L"page_control");

  // A chosen tab shows its page and tells OnChange; code does not tell.
  f.ChooseTab(2);
  EXPECT_EQ(f.pages->ActivePage(), f.sheets[2]);
  EXPECT_TRUE(IsWindowVisible(f.sheets[2]->Handle()));
  EXPECT_FALSE(IsWindowVisible(f.sheets[0]->Handle()));
  EXPECT_EQ(f.changes, 1);
  f.pages->SetActivePageIndex(1);
  EXPECT_EQ(f.pages->ActivePageIndex(), 1);
  EXPECT_EQ(TabCtrl_GetCurSel(f.pages->Handle()), 1);
  EXPECT_EQ(f.changes, 1);
  f.sheets[1]->SetCaption(L"Find");
  EXPECT_EQ(f.Tabs()[1], L"Find");
}

TEST(PageControl, LeavesPagesWithoutTabOutOfTheTabsAndTheChoice) {
  TPagesForm f;
  f.sheets[1]->SetTabVisible(false);
  f.sheets[3]->SetTabVisible(false);
  EXPECT_EQ(f.Tabs(), (std::vector<std::wstring>{L"Items", L"Notes"}));
  // Tabs and pages are numbered apart: with pages 1 and 3 out, page 2 has tab 1, while page 3 has
  // tab -1 and keeps page index 3.
  EXPECT_EQ(f.sheets[2]->TabIndex(), 1);
  EXPECT_EQ(f.sheets[3]->TabIndex(), -1);
  EXPECT_EQ(f.sheets[3]->PageIndex(), 3);
  f.pages->SetActivePage(f.sheets[3]);  // no tab: refused
  // A refused page does not leave the former one active: there is none afterwards.
  EXPECT_EQ(f.pages->ActivePage(), nullptr);
  f.pages->SetActivePage(f.sheets[2]);
  f.ChooseTab(0);
  EXPECT_EQ(f.pages->ActivePage(), f.sheets[0]);
  // The shown page losing its tab hands over to the next page with one.
  f.sheets[0]->SetTabVisible(false);
  EXPECT_EQ(f.pages->ActivePage(), f.sheets[2]);
  // Notes moved from tab 1 to tab 0 when Items went, and the selection moved with it.
  EXPECT_EQ(TabCtrl_GetCurSel(f.pages->Handle()), 0);
  // With the last argument true, pages without a tab are skipped, so the search wraps round to its
  // start. With false, it answers the next page, tab or not.
  EXPECT_EQ(f.pages->FindNextPage(f.sheets[2], true, true), f.sheets[2]);
  EXPECT_EQ(f.pages->FindNextPage(f.sheets[2], true, false), f.sheets[3]);
  f.sheets[3]->SetTabVisible(true);
  EXPECT_EQ(f.Tabs(), (std::vector<std::wstring>{L"Notes", L"Info"}));
  EXPECT_EQ(TabCtrl_GetCurSel(f.pages->Handle()), 0);
  // A page that goes leaves the tabs.
  f.sheets[2]->Free();
  // Two of the three pages left have no tab, so the choice falls on the last sheet.
  EXPECT_EQ(f.pages->PageCount(), 3);
  EXPECT_EQ(f.pages->ActivePage(), f.sheets[3]);
  EXPECT_EQ(f.Tabs(), (std::vector<std::wstring>{L"Info"}));
}

}  // namespace
