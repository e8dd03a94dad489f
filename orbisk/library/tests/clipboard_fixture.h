// A test fixture that holds the clipboard, emptied, for the length of a test.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Other test programs of the same session may hold the clipboard for a moment.
    bool opened = false;
    for (int attempt = 0; attempt < 100 && !opened; ++attempt) {
      opened = OpenClipboard(window_) != FALSE;
      if (!opened) Sleep(20);
    }
    ASSERT_TRUE(opened);
    EmptyClipboard();
  }
  void TearDown() override {
    CloseClipboard();
    DestroyWindow(window_);
  }
  HWND window_ = nullptr;
};
