// Window hooks: a component that puts its own message handler in front of
// a control's WindowProc. Hooks on one control chain, and any of them can
// be removed from the middle of the chain. A form hook hooks the form that
// owns it.
#pragma once

#include "vcl/controls.h"
#include "vcl/forms.h"

class TVelmarCustomWindowHook : public TComponent {
  VCL_CLASS(TVelmarCustomWindowHook, TComponent)
 public:
  explicit TVelmarCustomWindowHook(TComponent* owner) : TComponent(owner) {}
  // Leaves the chain.
  ~TVelmarCustomWindowHook() override;

  // While false every message goes straight to the saved handler.
  bool Active = true;
  TControl* Control() const { return control_; }
  // Leaves the chain of the current control and joins the new one's.
  void SetControl(TControl* control);

  void Notification(TComponent* component, TOperation operation) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarCustomWindowHook>& p) {
    p.Property("Active", &TVelmarCustomWindowHook::Active).Default(true);
  }

 protected:
  // Answers a message itself by setting Handled (the result is the
  // message's result); otherwise it goes on to the saved handler.
  virtual LRESULT HookMessage(TMessage& message, bool& handled) = 0;
  // The control's handler before this hook.
  void CallSavedHandler(TMessage& message) { saved_(message); }

 private:
  void Dispatch(TMessage& message);

  TControl* control_ = nullptr;
  TWndMethod saved_;
};

class TVelmarCustomFormHook : public TVelmarCustomWindowHook {
  VCL_CLASS(TVelmarCustomFormHook, TVelmarCustomWindowHook)
 public:
  // Hooks the owner, which must be a form (EInvalidCast "Invalid class
  // typecast" otherwise).
  explicit TVelmarCustomFormHook(TComponent* owner);
  TCustomForm* GetForm() const { return static_cast<TCustomForm*>(Control()); }
  // How many components of Form have exactly this hook's class.
  int CountHooksOfClass(TCustomForm* form) const;
};
