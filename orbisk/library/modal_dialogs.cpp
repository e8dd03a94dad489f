#include "orbisk/library/modal_dialogs.h"

void TVelmarModalDialog::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  if (auto* owner = dynamic_cast<TWinControl*>(Owner())) params.WndParent = owner->Handle();
}
