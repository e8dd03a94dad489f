// The bounded queue that carries log lines from any thread to the log view,
// and the notifier that posts the view its window message.
#pragma once

#include <windows.h>

#include <cstddef>
#include <deque>
#include <string>

#include "foundation/critical_section.h"

namespace Oxlet {

struct LogEntry {
  int level = 0;
  std::wstring text;
};

// Remembers one window message and posts it on Notify.
class MessageNotifier {
 public:
  MessageNotifier() = default;
  virtual ~MessageNotifier() = default;
  virtual void SetTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Posts the stored message when a window is set; nothing otherwise.
  virtual void Notify();

 private:
  HWND window_ = nullptr;
  UINT message_ = 0;
  WPARAM wParam_ = 0;
  LPARAM lParam_ = 0;
};

// First in, first out, at most kCapacity entries; each push posts the
// target message, also when the line was dropped because the queue is full.
class LogQueue : public MessageNotifier {
 public:
  static constexpr size_t kCapacity = 1024;

  ~LogQueue() override = default;
  void SetTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Push(int level, const std::wstring& text);
  // The oldest entry; false, entry unchanged, when the queue is empty.
  bool Pop(LogEntry& entry);

 private:
  CriticalSection lock_;
  std::deque<LogEntry> entries_;
};

// The process's one queue, built on the first call.
LogQueue& GetLogQueue();

}  // namespace Oxlet
