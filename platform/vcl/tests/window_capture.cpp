/*
 * Saves windows as bitmap files, reads single pixels, pumps waiting messages and watches for popup
 * menus. The first three work on the calling thread; the watch runs its action on a thread of its
 * own, so it can act while the caller is held inside an open menu.
 */
#include "window_capture.h"

#include <memory>

#include "vcl/bitmap.h"
#include "vcl/forms.h"

std::wstring SaveWindowScreenshot(HWND window, const std::wstring& folder, const std::wstring& name,
                                  bool repaint) {
  CreateDirectoryW(folder.c_str(), nullptr);
  if (repaint) {
    // Paints the window and its children before the call returns, so the copy below does not pick
    // up old contents.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RunPendingMessages();
  }
  RECT rect;
  GetWindowRect(window, &rect);
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  TObjectPtr<TBitmap> bitmap(TBitmap::Create());
  bitmap->SetSize(width, height);
  // This context includes the frame and title bar, matching the size taken from GetWindowRect.
  HDC source = GetWindowDC(window);
  BitBlt(bitmap->Canvas()->Handle(), 0, 0, width, height, source, 0, 0, SRCCOPY);
  ReleaseDC(window, source);
  std::wstring path = folder + L"\\" + name + L".bmp";
  bitmap->SaveToFile(path);
  return path;
}

COLORREF WindowPixel(HWND window, int x, int y) {
  // Carries out pending painting first.
  UpdateWindow(window);
  HDC dc = GetDC(window);
  COLORREF color = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return color;
}

void RunPendingMessages() { Application.ProcessMessages(); }

namespace {

struct TPopupWatch {
  std::function<void(HWND)> Action;
  DWORD TimeoutMs;
};

DWORD WINAPI WatchForPopup(void* data) {
  // Takes over the record, which is freed on either way out.
  std::unique_ptr<TPopupWatch> watch(static_cast<TPopupWatch*>(data));
  DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps to 0.
  while (GetTickCount() - start < watch->TimeoutMs) {
    HWND menu = nullptr;
    while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr) {
      DWORD process = 0;
      GetWindowThreadProcessId(menu, &process);
      if (process == GetCurrentProcessId() && IsWindowVisible(menu)) {
        watch->Action(menu);
        return 0;
      }
    }
    Sleep(20);
  }
  return 1;
}

}  // namespace

HANDLE WhenPopupMenuShows(std::function<void(HWND menu)> action, DWORD timeoutMs) {
  return CreateThread(nullptr, 0, &WatchForPopup, new TPopupWatch{std::move(action), timeoutMs}, 0, nullptr);
}
