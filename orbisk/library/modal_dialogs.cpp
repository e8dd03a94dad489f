/*
 * Ties a dialog's window to its owner's and supplies a shared OK button.
 */
#include "orbisk/library/modal_dialogs.h"

void TVelmarModalDialog::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  if (auto* owner = dynamic_cast<TWinControl*>(Owner())) params.WndParent = owner->Handle();
}

void PlaceCentredOkButton(TForm* form, TButton*& button, int top) {
  if (!button) {
    button = TButton::Create(form);
    button->SetParent(form);
    button->SetCaption(L"OK");
    button->ModalResult = mrOk;
    button->SetDefault(true);
    button->Cancel = true;
  }
  // Later calls only move the button: client width 300 and button width 75 give left 112.
  button->SetBounds((form->ClientWidth() - button->Width()) / 2, top, button->Width(), button->Height());
}
