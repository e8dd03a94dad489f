/*
 * Finds windows by title, class or control id, and reads or answers them from outside their thread
 * or process. The waiting functions poll: each round lists the windows anew, and a match ends the
 * listing early. Frames and dialogs can share a title, so the class kind tells them apart.
 */
#include "window_probe.h"

namespace Oxlet::WindowTesting {

namespace {

// These two must match the ids the running program uses for its exit command and its address edit.
constexpr UINT kExitCommand = 32775;
constexpr int kAddressEdit = 0xE901;

// Carries the question into the window listing and the match out of it. The title is borrowed and
// has to outlive the listing.
struct TopLevelSearch {
  const std::wstring* title;
  bool dialogsOnly;
  bool framesOnly;
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<TopLevelSearch*>(parameter);
  // The stored title: asking the window could wait on a thread that waits
  // for this one.
  wchar_t title[256] = {};
  ::InternalGetWindowText(window, title, 256);
  // Returning TRUE goes on to the next window and FALSE stops, so the first match is the one kept.
  // Titles are compared in full, but at most 255 characters of the window's own are read.
  if (*search->title != title) return TRUE;
  wchar_t className[64] = {};
  ::GetClassNameW(window, className, 64);
  const bool dialog = lstrcmpW(className, L"#32770") == 0;
  if (search->dialogsOnly && !dialog) return TRUE;
  // A dialog has its caption before its controls; it shows once they are
  // made and filled.
  if (search->dialogsOnly && !::IsWindowVisible(window)) return TRUE;
  // A frame is a window that is no dialog and has a rebar as a direct child, so a message box with
  // the same title is passed over.
  if (search->framesOnly && (dialog || ::FindWindowExW(window, nullptr, L"ReBarWindow32", nullptr) == nullptr)) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

// Looks at least once, even with a timeout of 0. Just the pauses count: with 120 ms it looks at 0,
// 50, 100 and 150 and then gives null.
HWND WaitForTopLevel(const std::wstring& title, bool dialogsOnly, bool framesOnly, int timeoutMs) {
  for (int waited = 0;; waited += 50) {
    TopLevelSearch search{&title, dialogsOnly, framesOnly, nullptr};
    ::EnumWindows(&MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr || waited >= timeoutMs) return search.found;
    ::Sleep(50);
  }
}

struct ChildSearch {
  int id;
  HWND found;
};

// Called for nested children as well, which a plain GetDlgItem on the window would not find.
BOOL CALLBACK MatchChild(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<ChildSearch*>(parameter);
  if (::GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HWND WaitForFrame(int timeoutMs, const std::wstring& title) { return WaitForTopLevel(title, false, true, timeoutMs); }

HWND WaitForDialog(const std::wstring& caption, int timeoutMs) {
  return WaitForTopLevel(caption, true, false, timeoutMs);
}

std::wstring ChildText(HWND window, int id) {
  ChildSearch search{id, nullptr};
  ::EnumChildWindows(window, &MatchChild, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return {};
  wchar_t text[1024] = {};
  DWORD_PTR length = 0;
  // Gives up after 5 seconds, or sooner on a hung window, so a blocked program cannot stall the
  // caller. That failure and a missing control both give an empty text; longer texts are cut at
  // 1023 characters.
  if (!::SendMessageTimeoutW(search.found, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                             &length)) {
    return {};
  }
  return std::wstring(text, length);
}

std::wstring WaitForAddress(HWND frame, int timeoutMs) {
  for (int waited = 0;; waited += 100) {
    const std::wstring address = ChildText(frame, kAddressEdit);
    if (address.rfind(L"http://", 0) == 0) return address;
    // A frame that has closed ends the wait early, since its address can no longer appear.
    if (waited >= timeoutMs || !::IsWindow(frame)) return {};
    ::Sleep(100);
  }
}

bool AnswerExit(HWND frame, bool yes, int timeoutMs) {
  ::PostMessageW(frame, WM_COMMAND, kExitCommand, 0);
  // The exit command was posted because its question box would hold up a sent message until
  // answered. The timeout covers the wait for the box, not the exit itself.
  HWND box = WaitForDialog(L"종료 확인", timeoutMs);
  if (box == nullptr) return false;
  ::PostMessageW(box, WM_COMMAND, yes ? IDYES : IDNO, 0);
  return true;
}

}  // namespace Oxlet::WindowTesting
