// The form class of the item edit dialogs and the run-as dialog: its
// window belongs to its owner's window, so it stays above the owner.
#pragma once

#include "vcl/forms.h"

class TVelmarModalDialog : public TForm {
  VCL_CLASS(TVelmarModalDialog, TForm)
 public:
  using inherited::inherited;

 protected:
  void CreateParams(TCreateParams& params) override;
};
