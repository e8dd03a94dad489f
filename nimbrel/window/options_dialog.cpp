/*
 * Runs the options dialog around one vector of pages whose index is also the row in the page list.
 * The constructor makes the page objects, and the initialization creates their windows at once in
 * the same rectangle. Selecting a row only shows one page and hides the others, so edits on a
 * hidden page survive until OK. Both OK and Cancel destroy the page windows before ending the
 * dialog.
 */
#include "window/options_dialog.h"

#include "foundation/localization_table.h"
#include "window/account_page.h"
#include "window/general_page.h"
#include "window/init_dialog.h"
#include "window/ip_filter_page.h"
#include "window/language_page.h"
#include "window/plugin_page.h"
#include "window/server_page.h"
#include "window/skin_page.h"
#include "window/throttle_page.h"

namespace Oxlet {

namespace {

constexpr int kPageInset = 15;

template <class T>
OptionPageEntry Entry(const char* name) {
  return OptionPageEntry{Translate(name), std::make_unique<COptionPage<T>>()};
}

}  // namespace

RECT OptionPageRectangle(const RECT& groupBox) {
  // A box of (100, 20, 400, 320) gives (115, 35, 385, 305).
  return RECT{groupBox.left + kPageInset, groupBox.top + kPageInset, groupBox.right - kPageInset,
              groupBox.bottom - kPageInset};
}

COptionDlg::COptionDlg() {
  pages_.push_back(Entry<CSettingDlg_General>("일반"));
  pages_.push_back(Entry<CSettingDlg_Server>("서버"));
  pages_.push_back(Entry<CSettingDlg_Language>("언어"));
  pages_.push_back(Entry<CSettingDlg_IPFilter>("IP 필터"));
  pages_.push_back(Entry<CSettingDlg_Throttle>("접속제한"));
  pages_.push_back(Entry<CSettingDlg_Account>("계정"));
  pages_.push_back(Entry<CSettingDlg_Skin>("스킨"));
  pages_.push_back(Entry<CSettingDlg_Plugin>("플러그인"));
}

LRESULT COptionDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  CenterWindow();
  SetWindowText(Translate("환경설정"));
  SetDlgItemText(IDOK, Translate("확인(&O)"));
  SetDlgItemText(IDCANCEL, Translate("취소(&C)"));
  groupBox_ = GetDlgItem(IDC_OPTION_GROUP);
  pageList_ = GetDlgItem(IDC_OPTION_LIST);
  for (const OptionPageEntry& entry : pages_) pageList_.AddString(entry.name.c_str());
  // Selecting by message sends no LBN_SELCHANGE, so the first page is shown by the ShowPage(0)
  // call below; currentPage_ already starts at 0.
  pageList_.SendMessage(LB_SETCURSEL, 0);
  RECT box{};
  // The window rectangle comes in screen coordinates, but Create expects the parent's client
  // coordinates, so both corners are mapped before the inset.
  groupBox_.GetWindowRect(&box);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&box), 2);
  const RECT pageRect = OptionPageRectangle(box);
  for (OptionPageEntry& entry : pages_) entry.page->Create(m_hWnd, pageRect);
  ShowPage(0);
  TranslateDialog(m_hWnd);
  return TRUE;
}

void COptionDlg::ShowPage(int index) {
  for (size_t at = 0; at < pages_.size(); ++at) {
    pages_[at].page->Show(static_cast<int>(at) == index ? SW_SHOW : SW_HIDE);
  }
  std::wstring name;
  pageList_.GetText(index, name);
  groupBox_.SetWindowText(name.c_str());
}

LRESULT COptionDlg::OnPageSelected(WORD, WORD, HWND, BOOL&) {
  const int selected = static_cast<int>(pageList_.SendMessage(LB_GETCURSEL));
  // Choosing the current row again changes nothing, and LB_ERR would not be a valid index.
  if (selected == LB_ERR || selected == currentPage_) return 0;
  currentPage_ = selected;
  ShowPage(selected);
  return 0;
}

void COptionDlg::DestroyPages() {
  for (OptionPageEntry& entry : pages_) entry.page->Destroy();
}

LRESULT COptionDlg::OnOK(WORD, WORD, HWND, BOOL&) {
  // Apply may read live controls, as the Server page's does, so it must come before DestroyPages.
  for (OptionPageEntry& entry : pages_) entry.page->Apply();
  DestroyPages();
  EndDialog(IDOK);
  return 0;
}

LRESULT COptionDlg::OnCancel(WORD, WORD, HWND, BOOL&) {
  DestroyPages();
  EndDialog(IDCANCEL);
  return 0;
}

}  // namespace Oxlet
