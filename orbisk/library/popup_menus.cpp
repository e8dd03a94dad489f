/*
 * Wraps the inherited Popup so that shown_ is reset before OnHide runs, exception or not.
 */
#include "orbisk/library/popup_menus.h"

void TVelmarTntPopupMenu::Popup(int x, int y) {
  shown_ = true;
  try {
    inherited::Popup(x, y);
  } catch (...) {
    shown_ = false;
    DoHide();
    throw;
  }
  shown_ = false;
  DoHide();
}

void TVelmarTntPopupMenu::DoHide() {
  if (OnHide) OnHide(this);
}
