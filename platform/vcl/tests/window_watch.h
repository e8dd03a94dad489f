// Helpers of the GUI tests that drive modal windows: a script runs on a
// helper thread while the test's thread sits in the modal loop, finds the
// window by its caption and its controls by name or id, and works them
// with sent messages (the window's own thread handles each).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The visible top-level window of this process with that caption (any
// window class); nullptr when none shows within TimeoutMs.
HWND WaitForWindow(const std::wstring& caption, DWORD timeoutMs = 10000);
// Waits until the window is gone or hidden; false after TimeoutMs.
bool WaitUntilGone(HWND window, DWORD timeoutMs = 10000);
// WM_GETTEXT.
std::wstring WindowText(HWND window);
// The text of a list view's row in that column (LVM_GETITEMTEXT).
std::wstring ListViewText(HWND list, int row, int column);
// The control of that component name below Window, waited for up to
// TimeoutMs (a page's controls get their windows when it shows).
HWND WaitForControl(HWND window, const std::wstring& name, DWORD timeoutMs = 5000);

// Runs Script on a helper thread; the destructor waits for its end. When
// the test's thread has not come back to Finished (or the destructor)
// within TimeoutMs, every visible top-level window of this process is
// asked to close, again each second, so the test's thread gets out of its
// modal loop; Finished then tells false.
class TWindowScript {
 public:
  explicit TWindowScript(std::function<void()> script, DWORD timeoutMs = 20000);
  ~TWindowScript();
  TWindowScript(const TWindowScript&) = delete;
  TWindowScript& operator=(const TWindowScript&) = delete;
  // Waits for the script's end; false when it timed out.
  bool Finished();

 private:
  static DWORD WINAPI Run(void* data);
  static DWORD WINAPI Watch(void* data);
  std::function<void()> script_;
  DWORD timeoutMs_;
  HANDLE thread_ = nullptr;
  HANDLE watchdog_ = nullptr;
  HANDLE back_ = nullptr;
  volatile LONG timedOut_ = 0;
  bool joined_ = false;
};
