// Runs a test's action inside the modal loop of a dialog: the action runs
// on the first timer tick of the loop (on the test's thread) and ends the
// dialog itself, by a click on one of its buttons for instance.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

class TModalScript {
 public:
  explicit TModalScript(std::function<void()> action) {
    Action() = std::move(action);
    timer_ = SetTimer(nullptr, 0, 10, &Tick);
  }
  ~TModalScript() {
    if (timer_) KillTimer(nullptr, timer_);
    Action() = nullptr;
  }
  TModalScript(const TModalScript&) = delete;
  TModalScript& operator=(const TModalScript&) = delete;

 private:
  static std::function<void()>& Action() {
    static std::function<void()> action;
    return action;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    std::function<void()> action = std::move(Action());
    Action() = nullptr;
    if (action) action();
  }
  UINT_PTR timer_ = 0;
};
