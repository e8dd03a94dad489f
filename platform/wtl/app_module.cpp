/*
 * Runs a thread's message loop with idle work between messages, and keeps a lock-guarded map from
 * thread ids to loops. Run drives each turn: idle handlers while the queue is empty, then one
 * message through the filters, and dispatch only if no filter took it. Filters, handlers and loops
 * are held as bare pointers that nothing here deletes, so they must be unregistered before they
 * die.
 */
#include "wtl/app_module.h"

#include <algorithm>
#include <atomic>

namespace wtl {

namespace {

std::atomic<CAppModule*> g_module{nullptr};

// A duplicate still answers TRUE, since the item is registered either way; only null is refused.
template <typename T>
BOOL AddOnce(std::vector<T*>& list, T* item) {
  if (item == nullptr) return FALSE;
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  return TRUE;
}

template <typename T>
BOOL RemoveOne(std::vector<T*>& list, T* item) {
  auto found = std::find(list.begin(), list.end(), item);
  if (found == list.end()) return FALSE;
  list.erase(found);
  return TRUE;
}

}  // namespace

BOOL CMessageLoop::AddMessageFilter(CMessageFilter* filter) { return AddOnce(filters_, filter); }
BOOL CMessageLoop::RemoveMessageFilter(CMessageFilter* filter) { return RemoveOne(filters_, filter); }
BOOL CMessageLoop::AddIdleHandler(CIdleHandler* handler) { return AddOnce(idleHandlers_, handler); }
BOOL CMessageLoop::RemoveIdleHandler(CIdleHandler* handler) { return RemoveOne(idleHandlers_, handler); }

BOOL CMessageLoop::PreTranslateMessage(MSG* message) {
  // A filter may remove itself (or another) while it runs: walk a copy and
  // skip those no longer registered.
  const std::vector<CMessageFilter*> filters = filters_;
  for (auto at = filters.rbegin(); at != filters.rend(); ++at) {
    // The lookup compares pointers only, so a filter removed and destroyed by an earlier one is
    // never dereferenced.
    if (std::find(filters_.begin(), filters_.end(), *at) == filters_.end()) continue;
    if ((*at)->PreTranslateMessage(message)) return TRUE;
  }
  return FALSE;
}

BOOL CMessageLoop::OnIdle(int) {
  const std::vector<CIdleHandler*> handlers = idleHandlers_;
  for (CIdleHandler* handler : handlers) {
    if (std::find(idleHandlers_.begin(), idleHandlers_.end(), handler) == idleHandlers_.end()) continue;
    handler->OnIdle();
  }
  // FALSE ends the idle period after one pass; an override answering TRUE is called again with 1,
  // 2 and so on while the queue stays empty.
  return FALSE;
}

BOOL CMessageLoop::IsIdleMessage(const MSG* message) {
  switch (message->message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_PAINT:
    case 0x0118:  // the caret's blink timer
      return FALSE;
    default:
      return TRUE;
  }
}

int CMessageLoop::Run() {
  bool idle = true;
  int idleCount = 0;
  MSG message{};
  for (;;) {
    // PM_NOREMOVE leaves the message queued for GetMessageW below, which blocks once idle work is
    // done.
    while (idle && !::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) continue;
    if (got == 0) break;
    if (!PreTranslateMessage(&message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    // Compared before lastMouse_ is updated, or every move would look unchanged. Two moves at
    // (10,10) in a row: the first restarts idle work, the second does not.
    bool sameMouse = message.message == WM_MOUSEMOVE && message.pt.x == lastMouse_.x && message.pt.y == lastMouse_.y;
    if (message.message == WM_MOUSEMOVE) lastMouse_ = message.pt;
    if (IsIdleMessage(&message) || (message.message == WM_MOUSEMOVE && !sameMouse)) {
      idle = true;
      idleCount = 0;
    }
  }
  return static_cast<int>(message.wParam);
}

CAppModule::~CAppModule() { Term(); }

HRESULT CAppModule::Init(HINSTANCE instance) {
  instance_ = instance != nullptr ? instance : ::GetModuleHandleW(nullptr);
  g_module.store(this);
  return S_OK;
}

void CAppModule::Term() {
  CAppModule* self = this;
  // Clears the global pointer only if it still names this module, so a module initialised later
  // stays registered.
  g_module.compare_exchange_strong(self, nullptr);
  std::lock_guard<std::mutex> guard(lock_);
  loops_.clear();
}

BOOL CAppModule::AddMessageLoop(CMessageLoop* loop) {
  std::lock_guard<std::mutex> guard(lock_);
  // emplace never replaces: a second loop on the same thread gets FALSE and the first stays.
  return loops_.emplace(::GetCurrentThreadId(), loop).second;
}

// Works on the calling thread's entry, so it must run on the thread that added the loop.
BOOL CAppModule::RemoveMessageLoop() {
  std::lock_guard<std::mutex> guard(lock_);
  return loops_.erase(::GetCurrentThreadId()) != 0;
}

CMessageLoop* CAppModule::GetMessageLoop(DWORD threadId) {
  std::lock_guard<std::mutex> guard(lock_);
  auto found = loops_.find(threadId);
  return found == loops_.end() ? nullptr : found->second;
}

CAppModule* CAppModule::GetInstance() { return g_module.load(); }

}  // namespace wtl
