/*
 * Asks for another user's name and password and starts an item with them. RunStartFileAs drives
 * the rest: it fills the dialog from the history, shows it, takes the password out of the edit,
 * lets the dialog go and only then starts the item. The caller's history list is the one state
 * kept between runs, and it changes only after a start that worked.
 */
#include "orbisk/app/run_as_dialogs.h"

#include "orbisk/library/system_utils.h"
#include "vcl/text_utils.h"

void RememberUserName(TStringList* history, const std::string& name) {
  for (int i = 0; i < history->Count(); ++i) {
    // A known name keeps its place, so the list is ordered by first use and not by last use.
    if (lstrcmpiA(history->Get(i).c_str(), name.c_str()) == 0) return;
  }
  // With ten names held, the new one makes eleven and the loop drops the one at position 10.
  history->Insert(0, name);
  while (history->Count() > kUserNameHistorySize) history->Delete(history->Count() - 1);
}

TRunAsDialog::TRunAsDialog(TComponent* owner) : TVelmarModalDialog(owner) {
  SetName(L"RunAsDialog");
  SetCaption(L"Run as");
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  Position = poOwnerFormCenter;
  SetClientWidth(265);
  SetClientHeight(97);

  TLabel* userLabel = AddLabel(this, this, L"UserNameLabel", L"User name:", 8, 11);
  userNameComboBox_ = TComboBox::Create(this);
  userNameComboBox_->SetName(L"UserNameComboBox");
  userNameComboBox_->SetParent(this);
  userNameComboBox_->SetStyle(csDropDown);
  userNameComboBox_->SetBounds(88, 8, 169, 21);
  userLabel->SetFocusControl(userNameComboBox_);
  TLabel* passwordLabel = AddLabel(this, this, L"PasswordLabel", L"Password:", 8, 39);
  passwordEdit_ = TVelmarPasswordEdit::Create(this);
  passwordEdit_->SetName(L"PasswordEdit");
  passwordEdit_->SetParent(this);
  passwordEdit_->SetBounds(88, 36, 169, 21);
  passwordLabel->SetFocusControl(passwordEdit_);
  AddOkCancelButtons(this, okButton_, cancelButton_, true);
  OnShow = MakeMethod<&TRunAsDialog::FormShow>(this);

  languages_ = CreateDialogLanguages(this,
                                     {
                                         {"Caption", L"", L"Ausf\u00fchren als", L"\u8FD0\u884C\u65B9\u5F0F"},
                                         {"UserNameLabel.Caption", L"", L"Benutzername:", L"\u7528\u6237\u540D:"},
                                         {"PasswordLabel.Caption", L"", L"Kennwort:", L"\u5BC6\u7801:"},
                                     },
                                     {});
}

void TRunAsDialog::Activate() {
  inherited::Activate();
  KeepFormOnMonitors(this, true);
}

void TRunAsDialog::FormShow(TObject*) {
  // With a name preset from the history only the password is missing, so the focus goes there;
  // with an empty history it goes to the name.
  SetActiveControl(userNameComboBox_->Text().empty() ? static_cast<TWinControl*>(userNameComboBox_) : passwordEdit_);
}

void TRunAsDialog::FillUserNames(TStringList* history) {
  userNameComboBox_->Items()->Clear();
  for (int i = 0; i < history->Count(); ++i) userNameComboBox_->Items()->Add(AnsiToWide(history->Get(i)));
  if (history->Count() > 0) userNameComboBox_->SetItemIndex(0);
}

void TRunAsDialog::TakePassword(std::wstring& password) {
  password = passwordEdit_->Text();
  passwordEdit_->SetText(L"");
}

bool RunStartFileAs(TCustomForm* owner, TStartFile* file, const std::wstring& baseFolder, TStringList* history,
                    const TStartErrorTexts& texts) {
  std::wstring userName;
  std::wstring password;
  {
    TObjectPtr<TRunAsDialog> dialog(TRunAsDialog::Create(owner));
    dialog->FillUserNames(history);
    bool confirmed = dialog->ShowModal() == mrOk;
    // The password leaves the edit in any case, before the dialog goes.
    dialog->TakePassword(password);
    if (!confirmed) {
      // An ordinary fill of memory that is not read again may be dropped by the optimiser;
      // SecureZeroMemory may not. An empty password means zero bytes.
      SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
      return false;
    }
    // Copied out here because the dialog ends with this block, before the start.
    userName = dialog->UserNameComboBox()->Text();
  }
  if (!file->ExecuteAs(baseFolder, userName, password)) {
    ReportStartError(file, baseFolder, owner ? owner->Handle() : nullptr, texts);
    return false;
  }
  RememberUserName(history, WideToAnsi(userName));
  return true;
}
