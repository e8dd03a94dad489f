/*
 * The popup form closes on deactivation and turns every close into a free, with closed_ guarding
 * against a second close. The edit form builds on it: EditSpecialKey keeps Enter and Escape from
 * the dialog, so that they arrive in EditKeyDown, which reports on Enter and closes on both.
 */
#include "orbisk/library/num_forms.h"

bool SystemHasDropShadows() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // A failed query counts as no shadow support.
  if (!GetVersionExW(&version)) return false;
#pragma GCC diagnostic pop
  return version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
         (version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1));
}

// TVelmarPopupForm

TVelmarPopupForm::TVelmarPopupForm(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsNone);
  SetBorderIcons({});
  SetFormStyle(fsStayOnTop);
}

void TVelmarPopupForm::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  if (SystemHasDropShadows()) params.WindowClass.style |= CS_DROPSHADOW;
}

void TVelmarPopupForm::Deactivate() {
  inherited::Deactivate();
  if (!closed_) Close();
}

void TVelmarPopupForm::DoClose(TCloseAction& action) {
  // A handler that moves the activation elsewhere must not close it twice.
  closed_ = true;
  inherited::DoClose(action);
  // Set after the inherited call, so an action chosen there cannot keep the form alive.
  action = caFree;
}

// TVelmarNumEditForm

void TVelmarNumEditForm::AfterConstruction() {
  inherited::AfterConstruction();
  edit_ = CreateEdit();
  // Must precede the window's creation, since CreateParams reads it there.
  edit_->Ctl3D = false;
  edit_->SetParent(this);
  edit_->SetLeft(0);
  edit_->SetTop(0);
  edit_->OnSpecialKey = MakeMethod<&TVelmarNumEditForm::EditSpecialKey>(this);
  edit_->OnKeyDown = MakeMethod<&TVelmarNumEditForm::EditKeyDown>(this);
}

void TVelmarNumEditForm::DoShow() {
  SetClientWidth(edit_->Width());
  SetClientHeight(edit_->Height());
  SetActiveControl(edit_);
  inherited::DoShow();
}

void TVelmarNumEditForm::EditSpecialKey(TObject*, WORD& key, bool& defaultHandler) {
  if (key == VK_RETURN || key == VK_ESCAPE) defaultHandler = false;
}

void TVelmarNumEditForm::EditKeyDown(TObject*, WORD& key, TShiftState) {
  if (key == VK_RETURN) {
    key = 0;
    // The report comes before Close, while the form and its edit still exist.
    if (OnEditChange) OnEditChange(this);
    Close();
  } else if (key == VK_ESCAPE) {
    key = 0;
    Close();
  }
}
