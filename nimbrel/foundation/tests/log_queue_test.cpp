/*
 * Checks a bounded first-in-first-out queue of log lines that tells a window about pushes by
 * posting it a message. SetTarget fixes the window, the message and its two parameters; Push
 * stores a line and posts, and Pop hands lines out until it returns false. The notifier part is
 * also tested alone, and the last test uses the queue shared by the process.
 */
#include "foundation/log_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace Oxlet {
namespace {

constexpr UINT kLogQueued = WM_USER + 3;

// A message-only window of the test thread whose posted messages the test
// counts.
class TargetWindow {
 public:
  // A window's posted messages go to the queue of the thread that created it, so CountPosted must
  // run on that same thread.
  TargetWindow() { window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }
  ~TargetWindow() { DestroyWindow(window_); }
  HWND Handle() const { return window_; }

  // Removes the posted messages and counts those with the expected values.
  int CountPosted(UINT message, WPARAM wParam, LPARAM lParam) {
    int count = 0;
    MSG msg;
    // Removes other messages of the window too, without counting them. A second call therefore
    // counts only what was posted since the first.
    while (PeekMessageW(&msg, window_, 0, 0, PM_REMOVE)) {
      if (msg.message == message && msg.wParam == wParam && msg.lParam == lParam) ++count;
    }
    return count;
  }

 private:
  HWND window_;
};

TEST(LogQueue, FirstInFirstOutAndPopOfAnEmptyQueueLeavesTheEntry) {
  LogQueue queue;
  queue.Push(16, L"first");
  queue.Push(8, L"second");
  LogEntry entry;
  ASSERT_TRUE(queue.Pop(entry));
  EXPECT_EQ(entry.level, 16);
  EXPECT_EQ(entry.text, L"first");
  ASSERT_TRUE(queue.Pop(entry));
  EXPECT_EQ(entry.text, L"second");
  // Marker values that a failed Pop must leave untouched.
  entry = {4, L"kept"};
  EXPECT_FALSE(queue.Pop(entry));
  EXPECT_EQ(entry.level, 4);
  EXPECT_EQ(entry.text, L"kept");
}

TEST(LogQueue, HoldsAtMost1024LinesAndPostsForEveryPush) {
  TargetWindow window;
  ASSERT_NE(window.Handle(), nullptr);
  LogQueue queue;
  queue.SetTarget(window.Handle(), kLogQueued, 7, 9);
  // One line more than the queue holds. The last is dropped, yet its message is still posted, so a
  // receiver can get more messages than there are lines.
  for (int i = 0; i < 1025; ++i) queue.Push(16, L"line " + std::to_wstring(i));
  EXPECT_EQ(window.CountPosted(kLogQueued, 7, 9), 1025);

  LogEntry entry;
  ASSERT_TRUE(queue.Pop(entry));
  EXPECT_EQ(entry.text, L"line 0");
  queue.Push(2, L"after a pop");
  // Counts the line popped above. With it come the 1023 lines left and the one pushed into the
  // freed place, 1025 in all.
  int drained = 1;
  while (queue.Pop(entry)) ++drained;
  EXPECT_EQ(drained, 1025);
  EXPECT_EQ(entry.text, L"after a pop");
  EXPECT_EQ(window.CountPosted(kLogQueued, 7, 9), 1);
}

TEST(LogQueue, NotifierWithoutTargetPostsNothing) {
  TargetWindow window;
  MessageNotifier notifier;
  notifier.Notify();
  MSG msg;
  // A null window makes the peek cover all windows of this thread, so a message posted to any of
  // them would be found.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, kLogQueued, kLogQueued, PM_REMOVE));
  notifier.SetTarget(window.Handle(), kLogQueued, 1, 2);
  notifier.Notify();
  EXPECT_EQ(window.CountPosted(kLogQueued, 1, 2), 1);
}

TEST(LogQueue, TheProcessQueueCarriesLinesFromAnyThread) {
  LogEntry entry;
  // The queue is shared by the process, so lines left by earlier tests are drained first.
  while (GetLogQueue().Pop(entry)) {
  }
  std::thread([] { GetLogQueue().Push(8, L"from another thread"); }).join();
  ASSERT_TRUE(GetLogQueue().Pop(entry));
  EXPECT_EQ(entry.level, 8);
  EXPECT_EQ(entry.text, L"from another thread");
  EXPECT_FALSE(GetLogQueue().Pop(entry));
}

}  // namespace
}  // namespace Oxlet
