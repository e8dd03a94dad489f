// COptionDlg: the options dialog. A list of the eight settings pages on the
// left; the page chosen there shows inside the group box on the right. OK
// applies every page in the list's order, Cancel none; the opener carries
// the result into the running server and saves "mount.ini".
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "window/option_page.h"
#include "window/resource.h"
#include "wtl/controls.h"
#include "wtl/dialog.h"

namespace Oxlet {

struct OptionPageEntry {
  std::wstring name;
  std::unique_ptr<COptionPageInterface> page;
};

class COptionDlg : public wtl::CDialogImpl<COptionDlg> {
 public:
  enum { IDD = IDD_OPTIONS };

  // Builds the eight pages (no windows yet).
  COptionDlg();

  BEGIN_MSG_MAP(COptionDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_HANDLER(IDC_OPTION_LIST, LBN_SELCHANGE, OnPageSelected)
    COMMAND_ID_HANDLER(IDOK, OnOK)
    COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
  END_MSG_MAP()

  // Shows the page of the index, hides the others and titles the group
  // box with the page's entry.
  void ShowPage(int index);
  int GetCurrentPage() const { return currentPage_; }

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnPageSelected(WORD, WORD, HWND, BOOL&);
  LRESULT OnOK(WORD, WORD, HWND, BOOL&);
  LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
  void DestroyPages();

  int currentPage_ = 0;
  wtl::CButton groupBox_;
  wtl::CListBox pageList_;
  std::vector<OptionPageEntry> pages_;
};

// The rectangle of every page: the group box's, 15 pixels in from each side.
RECT OptionPageRectangle(const RECT& groupBox);

}  // namespace Oxlet
