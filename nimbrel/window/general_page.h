// The General page of the options: the version check at start, the start
// in the notification area and the start with Windows. Its hidden button
// runs the setup wizard.
#pragma once

#include <windows.h>

#include "window/resource.h"
#include "wtl/data_exchange.h"
#include "wtl/dialog.h"

namespace Oxlet {

class CSettingDlg_General : public wtl::CDialogImpl<CSettingDlg_General>,
                            public wtl::CWinDataExchange<CSettingDlg_General> {
 public:
  enum { IDD = IDD_SETTING_GENERAL };

  BEGIN_MSG_MAP(CSettingDlg_General)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    COMMAND_HANDLER(IDC_WIZARD_BUTTON, BN_CLICKED, OnWizard)
  END_MSG_MAP()

  BEGIN_DDX_MAP(CSettingDlg_General)
    DDX_CHECK(IDC_BOOT_ON_TRAY, startInTray_)
    DDX_CHECK(IDC_VERSION_CHECK, versionCheck_)
    DDX_CHECK(IDC_AUTORUN, autorun_)
  END_DDX_MAP()

  void Apply();

 private:
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnWizard(WORD, WORD, HWND, BOOL&);

  int startInTray_ = 0;
  int versionCheck_ = 0;
  int autorun_ = 0;
};

}  // namespace Oxlet
