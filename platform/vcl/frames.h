// Frames of the class library: a container of controls built in code like
// a form (its constructor creates its components, Loaded runs on them once
// the constructor chain is done) that sits inside a form or another
// control. A frame made while its owner loads loads with the owner.
#pragma once

#include "vcl/controls.h"

class TCustomFrame : public TWinControl {
  VCL_CLASS(TCustomFrame, TWinControl)
 public:
  // 320 x 240, the parent's colour, a tab stop.
  explicit TCustomFrame(TComponent* owner);
  void AfterConstruction() override;

 private:
  bool ownLoading_ = false;
};

class TFrame : public TCustomFrame {
  VCL_CLASS(TFrame, TCustomFrame)
 public:
  using inherited::inherited;
};
