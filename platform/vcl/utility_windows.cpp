#include "vcl/utility_windows.h"

#include <mutex>
#include <set>

#include "vcl/exceptions.h"
#include "vcl/forms.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"

namespace {

struct TWindowTarget {
  TWndMethod Method;
};

void ShowEscapedError(const std::wstring& message) {
  ShowMessageBox(nullptr, message, Application.Title(), MB_OK | MB_ICONERROR);
}

LRESULT CALLBACK UtilityWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* target = reinterpret_cast<TWindowTarget*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!target) return DefWindowProcW(window, msg, wParam, lParam);
  TMessage message{msg, wParam, lParam, 0};
  // Nothing may unwind into the system's message dispatch.
  try {
    target->Method(message);
  } catch (const Exception& e) {
    ShowEscapedError(e.Message());
    return 0;
  } catch (const std::exception& e) {
    ShowEscapedError(Utf8ToWide(e.what()));
    return 0;
  } catch (...) {
    ShowEscapedError(L"Unknown error");
    return 0;
  }
  return message.Result;
}

bool RegisterUtilityClass(const std::wstring& className) {
  static std::mutex lock;
  static std::set<std::wstring> registered;
  std::lock_guard<std::mutex> guard(lock);
  if (registered.count(className)) return true;
  WNDCLASSW wc{};
  wc.lpfnWndProc = &UtilityWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = className.c_str();
  if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  registered.insert(className);
  return true;
}

}  // namespace

HWND AllocateHWnd(TWndMethod method, const std::wstring& className) {
  if (!RegisterUtilityClass(className)) return nullptr;
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, className.c_str(), L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) return nullptr;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TWindowTarget{method}));
  return window;
}

void DeallocateHWnd(HWND window) {
  if (!window) return;
  auto* target = reinterpret_cast<TWindowTarget*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
  delete target;
}

bool IsWindowOfClass(HWND window, const std::wstring& className) {
  if (!window || !IsWindow(window)) return false;
  wchar_t name[257] = {};
  int length = GetClassNameW(window, name, 257);
  return length > 0 && CompareStringOrdinal(name, length, className.c_str(), static_cast<int>(className.size()),
                                            TRUE) == CSTR_EQUAL;
}
