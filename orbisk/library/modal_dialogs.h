// The form class of the item edit dialogs and the run-as dialog: its
// window belongs to its owner's window, so it stays above the owner. And
// the OK button of the boxes built at run time.
#pragma once

#include "vcl/buttons.h"
#include "vcl/forms.h"

// Button, made on the first call, becomes the form's "OK" button (modal
// result OK, default and cancel button) centred on its client width at Top.
void PlaceCentredOkButton(TForm* form, TButton*& button, int top);

class TVelmarModalDialog : public TForm {
  VCL_CLASS(TVelmarModalDialog, TForm)
 public:
  using inherited::inherited;

 protected:
  void CreateParams(TCreateParams& params) override;
};
