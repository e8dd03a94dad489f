/*
 * Moves three check boxes between the dialog and their two stores: the configuration for the tray
 * start and version check, the registry for autostart. Opening fills the members and then loads
 * them into the controls; Apply goes the other way, so nothing is stored until it runs.
 */
#include "window/general_page.h"

#include "foundation/localization_table.h"
#include "foundation/quindle_config.h"
#include "window/autorun.h"
#include "window/setup_wizard.h"

namespace Oxlet {

LRESULT CSettingDlg_General::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  SetDlgItemText(IDC_WIZARD_BUTTON, Translate("설정 마법사 시작..."));
  SetDlgItemText(IDC_BOOT_ON_TRAY, Translate("트레이 상태로 프로그램을 시작함"));
  SetDlgItemText(IDC_AUTORUN, Translate("Windows를 시작할 때 자동으로 실행"));
  SetDlgItemText(IDC_VERSION_CHECK, Translate("프로그램이 시작할 때마다 새 버전이 업데이트되었는지 확인"));
  const QuindleConfig& config = GetConfig();
  startInTray_ = config.bootOnTray ? 1 : 0;
  versionCheck_ = config.useVersionCheck ? 1 : 0;
  // A Run value that names another path shows as off here.
  autorun_ = IsAutorunOfThisProgram() ? 1 : 0;
  DoDataExchange(wtl::DDX_LOAD);
  return TRUE;
}

void CSettingDlg_General::Apply() {
  // The members are stale until this save, so it must come before they are read.
  DoDataExchange(wtl::DDX_SAVE);
  QuindleConfig& config = GetConfig();
  // Any state but off counts as on.
  config.bootOnTray = startInTray_ != BST_UNCHECKED;
  config.useVersionCheck = versionCheck_ != BST_UNCHECKED;
  if (autorun_ != BST_UNCHECKED) {
    RegisterAutorun();
  } else {
    UnregisterAutorun();
  }
}

LRESULT CSettingDlg_General::OnWizard(WORD, WORD, HWND, BOOL&) {
  CWizard wizard;
  wizard.DoModal(::GetActiveWindow());
  return 0;
}

}  // namespace Oxlet
