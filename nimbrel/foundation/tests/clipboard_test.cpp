// CopyTextToClipboard: the text arrives as Unicode text, an empty one too,
// and a clipboard that another window holds refuses it.
#include "foundation/clipboard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

namespace Oxlet {
namespace {

// The Unicode text on the clipboard; "<none>" without one.
std::wstring ClipboardText() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (OpenClipboard(nullptr)) {
      std::wstring text = L"<none>";
      HANDLE data = GetClipboardData(CF_UNICODETEXT);
      if (const auto* locked = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr) {
        text = locked;
        GlobalUnlock(data);
      }
      CloseClipboard();
      return text;
    }
    Sleep(20);
  }
  return L"<not opened>";
}

// Other test programs of the run use the clipboard too: a copy is tried
// again while one of them holds it.
bool CopyWhenFree(const std::wstring& text) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (CopyTextToClipboard(text)) return true;
    Sleep(20);
  }
  return false;
}

TEST(Clipboard, TextsArriveWhole) {
  for (const std::wstring& text : {std::wstring(L"http://127.0.0.1:8080/\x3131\x3134"), std::wstring()}) {
    ASSERT_TRUE(CopyWhenFree(text));
    EXPECT_EQ(ClipboardText(), text);
  }
}

TEST(Clipboard, AClipboardHeldElsewhereRefusesTheCopy) {
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool opened = false;
  std::thread holder([&] {
    HWND window = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    for (int attempt = 0; attempt < 100 && !opened; ++attempt) {
      opened = OpenClipboard(window) != FALSE;
      if (!opened) Sleep(20);
    }
    SetEvent(held);
    WaitForSingleObject(done, 10000);
    if (opened) CloseClipboard();
    DestroyWindow(window);
  });
  WaitForSingleObject(held, 10000);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(CopyTextToClipboard(L"refused"));
  SetEvent(done);
  holder.join();
  CloseHandle(held);
  CloseHandle(done);
  EXPECT_NE(ClipboardText(), L"refused");
}

}  // namespace
}  // namespace Oxlet
