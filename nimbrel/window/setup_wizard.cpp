/*
 * Each page sets the wizard's buttons when it becomes active: Next alone at the start, Back and
 * Finish at the end.
 */
#include "window/setup_wizard.h"

namespace Oxlet {

int CWizardPage_Intro::OnSetActive() {
  SetWizardButtons(PSWIZB_NEXT);
  return 0;
}

int CWizardPage_Step2::OnSetActive() {
  SetButtons();
  return 0;
}

LRESULT CWizardPage_Step2::OnNetworkType(WORD, WORD, HWND, BOOL&) {
  SetButtons();
  return 0;
}

void CWizardPage_Step2::SetButtons() {
  // Checked afresh on activation and on each click, so a choice made earlier still enables Next
  // after coming back.
  const bool chosen = ::IsDlgButtonChecked(m_hWnd, IDC_WIZARD_INTERNET) == BST_CHECKED ||
                      ::IsDlgButtonChecked(m_hWnd, IDC_WIZARD_INTRANET) == BST_CHECKED;
  SetWizardButtons(PSWIZB_BACK | (chosen ? PSWIZB_NEXT : 0));
}

int CWizardPage_Outro::OnSetActive() {
  SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  return 0;
}

CWizard::CWizard() : CWizard97SheetImpl(L"", L"", L"", 0) {
  AddPage(intro);
  AddPage(step2);
  AddPage(outro);
}

}  // namespace Oxlet
