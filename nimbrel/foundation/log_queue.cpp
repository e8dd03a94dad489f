/*
 * Hands log entries from the threads that push to the one that pops, and posts a window message
 * for each push. The queue's lock covers the entries and the message target together.
 */
#include "foundation/log_queue.h"

namespace Oxlet {

void MessageNotifier::SetTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  window_ = window;
  message_ = message;
  wParam_ = wParam;
  lParam_ = lParam;
}

void MessageNotifier::Notify() {
  if (window_ != nullptr) PostMessageW(window_, message_, wParam_, lParam_);
}

void LogQueue::SetTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ScopedLock guard(lock_);
  MessageNotifier::SetTarget(window, message, wParam, lParam);
}

void LogQueue::Push(int level, const std::wstring& text) {
  ScopedLock guard(lock_);
  if (entries_.size() < kCapacity) entries_.push_back(LogEntry{level, text});
  // Posting under the lock keeps the target from changing midway; PostMessageW does not wait for
  // the window to handle it.
  Notify();
}

bool LogQueue::Pop(LogEntry& entry) {
  ScopedLock guard(lock_);
  if (entries_.empty()) return false;
  entry = std::move(entries_.front());
  entries_.pop_front();
  return true;
}

LogQueue& GetLogQueue() {
  static LogQueue queue;
  return queue;
}

}  // namespace Oxlet
