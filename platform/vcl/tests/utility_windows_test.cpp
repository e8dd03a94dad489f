/*
 * Creates a hidden window whose messages reach an object's method, and follows sent and posted
 * messages through it until the window is destroyed. A recorder keeps the message numbers in order
 * of arrival, and a message box recorder catches the report of an exception thrown by the method.
 */
#include "vcl/utility_windows.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "vcl/message_box.h"

namespace {

class TRecorder {
 public:
  void Handle(TMessage& message) {
    // System messages get their default handling and stay out of the list, which is compared
    // exactly at the end.
    if (message.Msg < WM_USER) {
      message.Result = DefWindowProcW(window, message.Msg, message.WParam, message.LParam);
      return;
    }
    seen.push_back(message.Msg);
    // The number is already in the list here but Result is not yet set, so the sender gets 0.
    if (message.Msg == WM_USER + 2) throw std::runtime_error("handler failed");
    message.Result = static_cast<LRESULT>(message.WParam) * 2;
  }
  HWND window = nullptr;
  std::vector<UINT> seen;
};

TEST(UtilityWindow, HandsMessagesToItsMethodAndStopsExceptionsAtTheWindowProcedure) {
  TRecorder recorder;
  HWND window = AllocateHWnd(MakeMethod<&TRecorder::Handle>(&recorder), L"VclStandInTestWindow");
  ASSERT_NE(window, nullptr);
  recorder.window = window;
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(SendMessageW(window, WM_USER + 1, 21, 0), 42);

  TMessageBoxRecorder boxes;
  EXPECT_EQ(SendMessageW(window, WM_USER + 2, 1, 0), 0);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Text, L"handler failed");

  PostMessageW(window, WM_USER + 3, 0, 0);
  MSG msg;
  while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(recorder.seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));

  EXPECT_TRUE(IsWindowOfClass(window, L"VclStandInTestWindow"));
  EXPECT_TRUE(IsWindowOfClass(window, L"vclstandintestwindow"));  // class names ignore case
  EXPECT_FALSE(IsWindowOfClass(window, kUtilityWindowClassName));
  DeallocateHWnd(window);
  EXPECT_FALSE(IsWindowOfClass(window, L"VclStandInTestWindow"));
  DeallocateHWnd(nullptr);
}

}  // namespace
