// Helpers of the framework tests: the common controls, a pump for the
// thread's queue, a parent that reflects its children's notifications, and
// a driver that finds a modal window from a second thread while the test's
// thread is inside its modal loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

#include "wtl/window.h"

namespace wtl::testing {

// A window that sends the notifications of its children back to them.
class ReflectingParent : public CWindowImpl<ReflectingParent> {
 public:
  BEGIN_MSG_MAP(ReflectingParent)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()
};

// Registers the rebar and bar classes once.
void InitControls();

// Dispatches every message waiting in the thread's queue (none is
// offered to a message loop's filters).
void PumpMessages();

// A top-level window of this process with the caption, shown and enabled;
// null when none appears within the time.
HWND WaitForWindow(const std::wstring& caption, int timeoutMs = 10000);

// A wizard of this process (a shown window with a Next button); null when
// none appears within the time.
HWND WaitForWizard(int timeoutMs = 10000);
// Waits until the sheet's button is enabled or disabled as expected (the
// pages post their button requests); the state it has at the end.
bool WaitForButtonState(HWND sheet, int button, bool enabled, int timeoutMs = 5000);
// The stored caption of the sheet's current page.
std::wstring CurrentPageCaption(HWND sheet);

// Runs the action on its own thread with the window of the caption once it
// appears (null when it never did); joins at destruction.
class WindowDriver {
 public:
  WindowDriver(std::wstring caption, std::function<void(HWND)> action);
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

 private:
  std::thread thread_;
};

}  // namespace wtl::testing
