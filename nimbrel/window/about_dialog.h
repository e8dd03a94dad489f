// CAboutDlg: the version and a link to the maker's site.
#pragma once

#include <windows.h>

#include <string>

#include "window/resource.h"
#include "wtl/dialog.h"
#include "wtl/hyperlink.h"

namespace Oxlet {

// "0.952 rev 1157".
std::wstring VersionText();

class CAboutDlg : public wtl::CDialogImpl<CAboutDlg> {
 public:
  enum { IDD = IDD_ABOUTBOX };

  BEGIN_MSG_MAP(CAboutDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_ID_HANDLER(IDOK, OnCloseCmd)
    COMMAND_ID_HANDLER(IDCANCEL, OnCloseCmd)
  END_MSG_MAP()

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);

  wtl::CHyperLink link_;
};

}  // namespace Oxlet
