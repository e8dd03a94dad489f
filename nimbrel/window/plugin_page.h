// The Plugin page of the options: the columns of a plugin list, no rows
// yet, and no effect.
#pragma once

#include <windows.h>

#include "window/resource.h"
#include "wtl/dialog.h"

namespace Oxlet {

class CSettingDlg_Plugin : public wtl::CDialogImpl<CSettingDlg_Plugin> {
 public:
  enum { IDD = IDD_SETTING_PLUGIN };

  BEGIN_MSG_MAP(CSettingDlg_Plugin)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
  END_MSG_MAP()

  void Apply() {}

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
};

}  // namespace Oxlet
