// The Skin page of the options: every loaded skin, the chosen one the
// default skin of the web pages.
#pragma once

#include <windows.h>

#include "window/resource.h"
#include "wtl/controls.h"
#include "wtl/dialog.h"

namespace Oxlet {

class CSettingDlg_Skin : public wtl::CDialogImpl<CSettingDlg_Skin> {
 public:
  enum { IDD = IDD_SETTING_SKIN };

  BEGIN_MSG_MAP(CSettingDlg_Skin)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  END_MSG_MAP()

  // Stores the selected skin (none: the empty name) as the default and
  // makes it the skin manager's default when it is loaded.
  void Apply();

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);

  wtl::CListViewCtrl skinList_;
};

}  // namespace Oxlet
