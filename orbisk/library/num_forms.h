// Small borderless windows around one numeric edit: they close themselves
// on Enter (reporting the value first), on Escape, and when they lose the
// activation, and free themselves once closed.
#pragma once

#include "orbisk/library/num_edits.h"
#include "vcl/forms.h"

// A borderless stay-on-top form (with a drop shadow where the system has
// one) that closes when it is deactivated and frees itself when closed.
class TVelmarPopupForm : public TForm {
  VCL_CLASS(TVelmarPopupForm, TForm)
 public:
  explicit TVelmarPopupForm(TComponent* owner);

 protected:
  void CreateParams(TCreateParams& params) override;
  void Deactivate() override;
  void DoClose(TCloseAction& action) override;

 private:
  bool closed_ = false;
};

class TVelmarNumEditForm : public TVelmarPopupForm {
  VCL_CLASS(TVelmarNumEditForm, TVelmarPopupForm)
 public:
  using inherited::inherited;
  // Makes the edit (CreateEdit) at (0, 0), flat, with Enter and Escape
  // kept from the dialog.
  void AfterConstruction() override;

  TVelmarNumEdit* Edit() const { return edit_; }
  // Enter was pressed: the edit holds the value to take.
  TNotifyEvent OnEditChange;

 protected:
  virtual TVelmarNumEdit* CreateEdit() = 0;
  // The client area takes the edit's size, and the edit the focus.
  void DoShow() override;

 private:
  void EditSpecialKey(TObject* sender, WORD& key, bool& defaultHandler);
  void EditKeyDown(TObject* sender, WORD& key, TShiftState shift);

  TVelmarNumEdit* edit_ = nullptr;
};

class TVelmarIntEditForm : public TVelmarNumEditForm {
  VCL_CLASS(TVelmarIntEditForm, TVelmarNumEditForm)
 public:
  using inherited::inherited;
  TVelmarIntEdit* IntEdit() const { return static_cast<TVelmarIntEdit*>(Edit()); }

 protected:
  TVelmarNumEdit* CreateEdit() override { return TVelmarIntEdit::Create(this); }
};

class TVelmarFloatEditForm : public TVelmarNumEditForm {
  VCL_CLASS(TVelmarFloatEditForm, TVelmarNumEditForm)
 public:
  using inherited::inherited;
  TVelmarFloatEdit* FloatEdit() const { return static_cast<TVelmarFloatEdit*>(Edit()); }

 protected:
  TVelmarNumEdit* CreateEdit() override { return TVelmarFloatEdit::Create(this); }
};

// Windows XP (NT 5.1) and later draw the drop shadow of a window class.
bool SystemHasDropShadows();
