#include "orbisk/library/window_hooks.h"

#include "orbisk/library/hashes.h"
#include "vcl/exceptions.h"

namespace {

// Each saved handler -> the hook that saved it, so a hook that leaves can
// hand its saved handler to the hook installed after it.
TVelmarMethodHash& SavedHandlers() {
  static TObjectPtr<TVelmarMethodHash> hash(TVelmarMethodHash::Create(10));
  return *hash;
}

}  // namespace

TVelmarCustomWindowHook::~TVelmarCustomWindowHook() { SetControl(nullptr); }

void TVelmarCustomWindowHook::SetControl(TControl* control) {
  if (control == control_) return;
  if (ComponentState().Contains(csDesigning)) {
    control_ = control;
    return;
  }
  TVelmarMethodHash& hash = SavedHandlers();
  if (control_) {
    TMethod own = MakeMethod<&TVelmarCustomWindowHook::Dispatch>(this).Method();
    auto* later = static_cast<TVelmarCustomWindowHook*>(hash.GetValue(own));
    if (later) {
      later->saved_ = saved_;
      hash.SetValue(saved_.Method(), later);
      hash.Remove(own);
    } else {
      control_->WindowProc = saved_;
      // Also forget what this hook saved: left behind, the entry would
      // lead a later removal to this hook after it is gone.
      if (hash.GetValue(saved_.Method()) == this) hash.Remove(saved_.Method());
    }
    control_->RemoveFreeNotification(this);
    saved_ = nullptr;
  }
  control_ = control;
  if (control_) {
    saved_ = control_->WindowProc;
    control_->WindowProc = MakeMethod<&TVelmarCustomWindowHook::Dispatch>(this);
    hash.SetValue(saved_.Method(), this);
    control_->FreeNotification(this);
  }
}

void TVelmarCustomWindowHook::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == control_) {
    // The control is gone with its whole chain.
    TVelmarMethodHash& hash = SavedHandlers();
    if (hash.GetValue(saved_.Method()) == this) hash.Remove(saved_.Method());
    control_ = nullptr;
    saved_ = nullptr;
  }
}

void TVelmarCustomWindowHook::Dispatch(TMessage& message) {
  if (!Active) {
    saved_(message);
    return;
  }
  bool handled = false;
  LRESULT result = HookMessage(message, handled);
  if (handled) {
    message.Result = result;
  } else {
    saved_(message);
  }
}

TVelmarCustomFormHook::TVelmarCustomFormHook(TComponent* owner) : TVelmarCustomWindowHook(owner) {
  auto* form = dynamic_cast<TCustomForm*>(owner);
  if (!form) throw EInvalidCast("Invalid class typecast");
  SetControl(form);
}

int TVelmarCustomFormHook::CountHooksOfClass(TCustomForm* form) const {
  int count = 0;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    if (form->Components(i)->ClassType() == ClassType()) ++count;
  }
  return count;
}
