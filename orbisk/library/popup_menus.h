// The wide-text popup menu that tells when it has closed (the tray menu).
#pragma once

#include "vcl/menus.h"

class TVelmarTntPopupMenu : public TPopupMenu {
  VCL_CLASS(TVelmarTntPopupMenu, TPopupMenu)
 public:
  using inherited::inherited;

  // True while the menu is open (and while the chosen item's Click runs).
  bool Shown() const { return shown_; }
  // Called once after every Popup, also when the chosen item's Click
  // raised an error (which then passes on).
  TNotifyEvent OnHide;

  void Popup(int x, int y) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarTntPopupMenu>& p) {
    p.Property("Shown", &TVelmarTntPopupMenu::Shown, nullptr).Stored(false);
  }

 protected:
  virtual void DoHide();

 private:
  bool shown_ = false;
};
