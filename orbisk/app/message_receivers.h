// A component with a hidden message window of its own: the messages that
// the window receives go to the component's message handler.
#pragma once

#include <windows.h>

#include "vcl/persistent.h"
#include "vcl/utility_windows.h"

class TVelmarCustomMessageReceiver : public TComponent {
  VCL_CLASS(TVelmarCustomMessageReceiver, TComponent)
 public:
  // Allocates the window.
  explicit TVelmarCustomMessageReceiver(TComponent* owner);
  ~TVelmarCustomMessageReceiver() override;

  HWND Window() const { return window_; }
  bool WindowAllocated() const { return window_ != nullptr; }
  // While set, the window's messages reach HandleMessage; a message it
  // leaves unhandled (and every message while cleared) goes to the default
  // window procedure.
  bool HandlerEnabled = true;

 protected:
  virtual void HandleMessage(TMessage& message, bool& handled) = 0;
  // Frees the window; a derived class calls it first in its destructor so
  // that no message reaches a half-destroyed object.
  void DeallocateWindow();

 private:
  void WindowProcedure(TMessage& message);

  HWND window_ = nullptr;
};
