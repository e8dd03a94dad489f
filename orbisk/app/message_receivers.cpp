/*
 * Allocates a hidden window on construction and passes its messages to the derived class's
 * HandleMessage, falling back to the default window procedure.
 */
#include "orbisk/app/message_receivers.h"

#include "vcl/exceptions.h"

TVelmarCustomMessageReceiver::TVelmarCustomMessageReceiver(TComponent* owner) : TComponent(owner) {
  window_ = AllocateHWnd(MakeMethod<&TVelmarCustomMessageReceiver::WindowProcedure>(this));
  if (!window_) throw EOSError(SysErrorMessage(GetLastError()));
}

TVelmarCustomMessageReceiver::~TVelmarCustomMessageReceiver() { DeallocateWindow(); }

void TVelmarCustomMessageReceiver::DeallocateWindow() {
  HWND window = window_;
  // Cleared before the window goes, so messages sent during its destruction no longer reach
  // HandleMessage.
  window_ = nullptr;
  DeallocateHWnd(window);
}

void TVelmarCustomMessageReceiver::WindowProcedure(TMessage& message) {
  bool handled = false;
  if (HandlerEnabled && window_) HandleMessage(message, handled);
  if (!handled) message.Result = DefWindowProcW(window_, message.Msg, message.WParam, message.LParam);
}
