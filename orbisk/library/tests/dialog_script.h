// Drives the system's file dialogs from inside their own message loop.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "orbisk/library/file_dialogs.h"

// Runs Action inside the system dialog's own loop, on the first timer tick
// after Dialog shows and has laid out its strip (the action ends the
// dialog).
class TDialogScript {
 public:
  TDialogScript(TVelmarCustomFileDialog* dialog, std::function<void()> action) {
    Dialog() = dialog;
    Action() = std::move(action);
    timer_ = SetTimer(nullptr, 0, 20, &Tick);
  }
  ~TDialogScript() {
    KillTimer(nullptr, timer_);
    Action() = nullptr;
  }

 private:
  static TVelmarCustomFileDialog*& Dialog() {
    static TVelmarCustomFileDialog* dialog = nullptr;
    return dialog;
  }
  static std::function<void()>& Action() {
    static std::function<void()> action;
    return action;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!Action() || !Dialog()->Shown() || !IsWindowVisible(Dialog()->DialogWindow())) return;
    std::function<void()> action = std::move(Action());
    Action() = nullptr;
    action();
  }
  UINT_PTR timer_ = 0;
};

