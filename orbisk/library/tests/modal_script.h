// Runs a test's action inside the modal loop of a dialog: the action runs
// on the first timer tick that finds a modal form showing (on the test's
// thread) and ends the dialog itself, by a click on one of its buttons for
// instance.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "vcl/forms.h"

class TModalScript {
 public:
  explicit TModalScript(std::function<void()> action) {
    Action() = std::move(action);
    timer_ = SetTimer(nullptr, 0, 10, &Tick);
  }
  ~TModalScript() {
    KillTimer(nullptr, timer_);
    Action() = nullptr;
  }
  TModalScript(const TModalScript&) = delete;
  TModalScript& operator=(const TModalScript&) = delete;

 private:
  static std::function<void()>& Action() {
    static std::function<void()> action;
    return action;
  }
  static bool ModalFormShowing() {
    for (int i = 0; i < Screen.FormCount(); ++i) {
      if (Screen.Forms(i)->Modal() && Screen.Forms(i)->Visible()) return true;
    }
    return false;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!Action() || !ModalFormShowing()) return;
    std::function<void()> action = std::move(Action());
    Action() = nullptr;
    action();
  }
  UINT_PTR timer_ = 0;
};
