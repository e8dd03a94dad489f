/*
 * Sets up a frame's defaults and, unless loading is already under way, begins loading itself and
 * ends it after construction.
 */
#include "vcl/frames.h"

TCustomFrame::TCustomFrame(TComponent* owner) : TWinControl(owner) {
  ControlStyle.Include(csAcceptsControls);
  StoreBounds(0, 0, 320, 240);
  SetParentColor(true);
  SetTabStop(true);
  if (!Loading()) {
    BeginLoading();
    ownLoading_ = true;
  }
}

void TCustomFrame::AfterConstruction() {
  inherited::AfterConstruction();
  if (ownLoading_) {
    ownLoading_ = false;
    EndLoading();
  }
}
