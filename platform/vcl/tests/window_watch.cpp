/*
 * Lets a test drive its own process's windows from a second thread while the thread that owns them
 * is busy, for example in a modal dialog. The waiting functions poll every 20 ms until a window or
 * control shows or the time is up. TWindowScript starts the script and a watchdog together; a
 * script that overruns has the process's windows closed under it. Finished joins the script first
 * and only then sets back_, which ends the watchdog.
 */
#include "window_watch.h"

#include <commctrl.h>

#include <vector>

#include "vcl/control_names.h"

namespace {

struct TCaptionSearch {
  const std::wstring* caption;
  HWND found;
};

BOOL CALLBACK MatchCaption(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TCaptionSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // The process test comes before WindowText, which sends a message and would wait on a foreign
  // window that does not answer.
  if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  if (WindowText(window) != *search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

BOOL CALLBACK CloseOwnWindow(HWND window, LPARAM) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // Posted, not sent, so the watchdog never waits for a window that is slow to close.
  if (process == GetCurrentProcessId() && IsWindowVisible(window)) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

HWND WaitForWindow(const std::wstring& caption, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  // Looks once before testing the time, so a timeout of 0 still finds a window already there.
  do {
    TCaptionSearch search{&caption, nullptr};
    EnumWindows(&MatchCaption, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}

bool WaitUntilGone(HWND window, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  // A hidden window counts as gone even though its handle is still valid.
  while (IsWindow(window) && IsWindowVisible(window)) {
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

std::wstring WindowText(HWND window) {
  std::vector<wchar_t> text(32768, L'\0');
  LRESULT length = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  return std::wstring(text.data(), static_cast<size_t>(length));
}

HWND WaitForControl(HWND window, const std::wstring& name, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  do {
    if (HWND control = FindChildByComponentName(window, name)) return control;
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}

TWindowScript::TWindowScript(std::function<void()> script, DWORD timeoutMs)
    : script_(std::move(script)), timeoutMs_(timeoutMs) {
  // Manual reset: once set it stays set, so the watchdog sees it in whichever of its two waits it
  // is.
  back_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = CreateThread(nullptr, 0, &Run, this, 0, nullptr);
  watchdog_ = CreateThread(nullptr, 0, &Watch, this, 0, nullptr);
}

TWindowScript::~TWindowScript() {
  Finished();
  CloseHandle(thread_);
  CloseHandle(watchdog_);
  CloseHandle(back_);
}

DWORD WINAPI TWindowScript::Run(void* data) {
  auto* self = static_cast<TWindowScript*>(data);
  self->script_();
  return 0;
}

DWORD WINAPI TWindowScript::Watch(void* data) {
  auto* self = static_cast<TWindowScript*>(data);
  if (WaitForSingleObject(self->back_, self->timeoutMs_) == WAIT_OBJECT_0) return 0;
  InterlockedExchange(&self->timedOut_, 1);
  // Repeats each second, as closing one window may bring up another.
  do {
    EnumWindows(&CloseOwnWindow, 0);
  } while (WaitForSingleObject(self->back_, 1000) != WAIT_OBJECT_0);
  return 0;
}

namespace {

// Waits for Thread while handling the messages other threads send to this
// thread's windows (a script may still send to them).
bool JoinThread(HANDLE thread, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD passed = GetTickCount() - start;
    // Stops at 0 instead of wrapping: with a timeout of 10000 and 10050 passed, the unsigned
    // difference would be a huge wait.
    DWORD left = timeoutMs == INFINITE ? INFINITE : (passed >= timeoutMs ? 0 : timeoutMs - passed);
    DWORD result = MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
    if (result == WAIT_OBJECT_0) return true;
    if (result != WAIT_OBJECT_0 + 1) return false;
    MSG message;
    // Peeking delivers the sent messages; posted ones stay queued.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

bool TWindowScript::Finished() {
  if (!joined_) {
    // Makes later calls, the destructor's included, just answer the result.
    joined_ = true;
    // The script may still wait for a window that never showed.
    bool ended = JoinThread(thread_, timeoutMs_);
    if (!ended) InterlockedExchange(&timedOut_, 1);
    SetEvent(back_);
    WaitForSingleObject(watchdog_, INFINITE);
    // The script uses this object, so it must have ended before the destructor goes on.
    if (!ended) JoinThread(thread_, INFINITE);
  }
  return timedOut_ == 0;
}

std::wstring ListViewText(HWND list, int row, int column) {
  wchar_t text[256] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  // Room for 255 characters and the terminator; longer text is cut.
  item.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}
