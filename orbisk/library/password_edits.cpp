/*
 * Chooses an installed font on construction and sets ES_PASSWORD before the window is created, so
 * the system's edit control does the masking.
 */
#include "orbisk/library/password_edits.h"

#include "vcl/forms.h"

TVelmarPasswordEdit::TVelmarPasswordEdit(TComponent* owner) : TCustomEdit(owner) {
  for (const wchar_t* name : {L"Tahoma", L"Arial", L"MS Sans Serif"}) {
    if (Screen.Fonts()->IndexOf(name) >= 0) {
      Font()->SetName(name);
      break;
    }
  }
}

void TVelmarPasswordEdit::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  params.Style |= ES_PASSWORD;
}
