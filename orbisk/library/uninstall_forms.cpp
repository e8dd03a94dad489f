/*
 * Runs a wizard that reads an uninstall log, asks for consent, removes what the log lists and
 * reports the end. The constructor creates the uninstaller and the three pages, DoShow puts the
 * product's name into their texts, and reaching the second page starts the removal in ChangePage.
 * That page is left by the code alone, forward on success or by ending the form as cancelled,
 * since CustomButton disables its buttons.
 */
#include "orbisk/library/uninstall_forms.h"

namespace {

// Page indices count from 0 in the order of the constructor's NewPage calls, so a page added or
// moved there changes these numbers too.
constexpr int kUninstallingPage = 1;
constexpr int kFinishPage = 2;
const wchar_t kBreak[] = L"\r\n\r\n";

}  // namespace

TVelmarUninstallForm::TVelmarUninstallForm(TComponent* owner, std::wstring logFile)
    : TVelmarSetupForm(owner), uninstaller_(TVelmarUninstaller::Create(std::move(logFile))) {
  TVelmarPage* page = NewPage(L"Uninstall", L"", &welcomeHeader);
  NewLogo(page, 16, 58);
  welcomeLabel = NewLabel(page, L"", 128, 58, 356, 200);
  NewWebLink(page, 128, 280, 356);
  page = NewPage(L"Uninstalling...", L"");
  removeLabels = NewUninstallLabels(page, 52);
  page = NewPage(L"", L"All objects were removed", &finishHeader);
  NewLogo(page, 16, 58);
  finishLabel = NewLabel(page, L"", 128, 58, 356, 100);
  TVelmarWizard* wizard = Wizard();
  wizard->OnChangePage = MakeMethod<&TVelmarUninstallForm::ChangePage>(this);
  wizard->SetOnCustomButton(MakeMethod<&TVelmarUninstallForm::CustomButton>(this));
}

TVelmarUninstallForm::~TVelmarUninstallForm() { FreeAndNil(uninstaller_); }

void TVelmarUninstallForm::DoShow() {
  const std::wstring& p = uninstaller_->Product;
  SetCaption(L"Uninstall " + p);
  welcomeHeader->SetCaption(L"Uninstall " + p);
  welcomeLabel->SetCaption(L"You are about to uninstall " + p + L"." + kBreak +
                           L"Are you sure you want to remove all application objects?" + kBreak +
                           L"Click Cancel to quit Uninstall.");
  finishHeader->SetCaption(p + L" successfully uninstalled");
  finishLabel->SetCaption(L"Thank you for taking the time. " + p + L" was successfully uninstalled.");
  Wizard()->RefreshButtons();
  inherited::DoShow();
}

void TVelmarUninstallForm::ChangePage(TObject* sender) {
  (void)sender;
  if (Wizard()->PageIndex() != kUninstallingPage) return;
  if (RunUninstall(uninstaller_, removeLabels, uninstaller_->Product)) {
    Wizard()->Next();
  } else {
    SetModalResult(mrCancel);
  }
}

void TVelmarUninstallForm::CustomButton(TObject* sender, TVelmarWizardButton button, int pageIndex,
                                        std::wstring& caption, bool& enabled) {
  (void)sender;
  if (pageIndex == 0 && button == vwbNext) caption = L"Uninstall now";
  if (pageIndex == kUninstallingPage) enabled = false;
  // The removal is over here, so there is nothing to go back to or to cancel.
  if (pageIndex == kFinishPage && (button == vwbBack || button == vwbCancel)) enabled = false;
}
