// The check box whose state code can change without firing OnClick.
#pragma once

#include "vcl/std_controls.h"

class TVelmarCheckBox : public TCheckBox {
  VCL_CLASS(TVelmarCheckBox, TCheckBox)
 public:
  using inherited::inherited;
  // Notify false: OnClick is held back while the state changes and is
  // attached again afterwards.
  void SetCheckedNotify(bool checked, bool notify) {
    if (notify) {
      SetChecked(checked);
      return;
    }
    TNotifyEvent handler = OnClick;
    OnClick = nullptr;
    try {
      SetChecked(checked);
    } catch (...) {
      OnClick = handler;
      throw;
    }
    OnClick = handler;
  }
};
