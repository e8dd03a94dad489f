/*
 * Helpers for tests that have to find and drive windows from another thread. The wait functions
 * poll every 20 milliseconds until a window or button is in the wanted state or the time is up,
 * and report failure through their result. Window searches go through the top-level windows and
 * accept only those of this process. A driver combines such a search with an action on a thread of
 * its own.
 */
#include "test_windows.h"

#include <commctrl.h>
#include <prsht.h>

#include <utility>

namespace wtl::testing {

namespace {

// Carries the search into the callback and the match out of it. The caption is only borrowed and
// must outlive the enumeration.
struct Search {
  const std::wstring* caption;
  HWND found;
};

BOOL CALLBACK MatchCaption(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  // Returning TRUE goes on to the next window, FALSE ends the enumeration. Disabled windows are
  // passed over, as an owner is while its modal dialog runs.
  if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window) || !::IsWindowEnabled(window)) return TRUE;
  // The stored title: asking the window could wait on a thread that waits
  // for this one.
  wchar_t text[256] = {};
  ::InternalGetWindowText(window, text, 256);
  if (*search->caption != text) return TRUE;
  search->found = window;
  return FALSE;
}

// Next of a wizard sheet.
constexpr int kWizardNext = 0x3024;

BOOL CALLBACK MatchWizard(HWND window, LPARAM parameter) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window)) return TRUE;
  // A sheet is recognised by having a Next button, so its caption does not matter.
  if (::GetDlgItem(window, kWizardNext) == nullptr) return TRUE;
  *reinterpret_cast<HWND*>(parameter) = window;
  return FALSE;
}

}  // namespace

HWND WaitForWizard(int timeoutMs) {
  HWND found = nullptr;
  for (int waited = 0; found == nullptr; waited += 20) {
    ::EnumWindows(&MatchWizard, reinterpret_cast<LPARAM>(&found));
    // The search comes before the time check, so even a timeout of 0 looks once.
    if (found != nullptr || waited >= timeoutMs) break;
    ::Sleep(20);
  }
  return found;
}

// Returns the state of the button, not whether the wait succeeded. Waiting for a disabled button
// gives false when it is disabled in time and true when time runs out, so callers compare the
// result with the state they asked for.
bool WaitForButtonState(HWND sheet, int button, bool enabled, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if ((::IsWindowEnabled(::GetDlgItem(sheet, button)) != FALSE) == enabled) return enabled;
    ::Sleep(20);
  }
  return !enabled;
}

std::wstring CurrentPageCaption(HWND sheet) {
  HWND page = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  wchar_t text[128] = {};
  ::InternalGetWindowText(page, text, 128);
  return text;
}

void InitControls() {
  // The initialiser of a static runs once, however many tests call this and from whichever thread.
  static bool done = [] {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_COOL_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES |
                                                        ICC_TAB_CLASSES};
    return ::InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)done;
}

void PumpMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Quit messages belong to the test that looks for them.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      // Leaving is necessary: the loop would otherwise fetch the quit message it has just posted,
      // again and again.
      return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

HWND WaitForWindow(const std::wstring& caption, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    Search search{&caption, nullptr};
    ::EnumWindows(&MatchCaption, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    ::Sleep(20);
  }
  return nullptr;
}

// The thread owns its copies of the caption and the action. If the wait times out, the action
// still runs with a null window, so it has to check for that.
WindowDriver::WindowDriver(std::wstring caption, std::function<void(HWND)> action)
    : thread_([caption = std::move(caption), action = std::move(action)] { action(WaitForWindow(caption)); }) {}

// Waits for the action to finish, so whatever it captured by reference must outlive the driver.
WindowDriver::~WindowDriver() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace wtl::testing
