#include "vcl/forms.h"

#include "vcl/message_box.h"

TScreen Screen;
TApplication Application;

namespace {

const wchar_t kFormClassName[] = L"VclStandInForm";

void RegisterFormClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kFormClassName;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  registered = true;
}

TRect FromRECT(const RECT& r) { return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)}; }

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* list = reinterpret_cast<std::vector<TMonitor>*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    list->emplace_back(monitor, FromRECT(info.rcMonitor), FromRECT(info.rcWork), (info.dwFlags & MONITORINFOF_PRIMARY) != 0);
  }
  return TRUE;
}

}  // namespace

TCustomForm::TCustomForm(TComponent* owner) : TComponent(owner) {}

TCustomForm::~TCustomForm() {
  if (handle_) DestroyWindow(handle_);
}

HWND TCustomForm::Handle() {
  if (!handle_) {
    RegisterFormClass();
    handle_ = CreateWindowExW(0, kFormClassName, Name().c_str(), WindowStyle(), bounds_.Left, bounds_.Top,
                              bounds_.Width(), bounds_.Height(), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (handle_) ReadBoundsFromWindow();
  }
  return handle_;
}

void TCustomForm::ReadBoundsFromWindow() const {
  if (!handle_) return;
  RECT outer;
  RECT client;
  if (GetWindowRect(handle_, &outer) && GetClientRect(handle_, &client)) {
    if (windowState_ == wsNormal) bounds_ = FromRECT(outer);
    POINT origin{0, 0};
    ClientToScreen(handle_, &origin);
    clientFrame_ = {static_cast<int>(origin.x - outer.left), static_cast<int>(origin.y - outer.top),
                    static_cast<int>(outer.right - (origin.x + client.right)),
                    static_cast<int>(outer.bottom - (origin.y + client.bottom))};
  }
}

int TCustomForm::Left() const {
  ReadBoundsFromWindow();
  return bounds_.Left;
}
int TCustomForm::Top() const {
  ReadBoundsFromWindow();
  return bounds_.Top;
}
int TCustomForm::Width() const {
  ReadBoundsFromWindow();
  return bounds_.Width();
}
int TCustomForm::Height() const {
  ReadBoundsFromWindow();
  return bounds_.Height();
}
int TCustomForm::ClientWidth() const {
  ReadBoundsFromWindow();
  return bounds_.Width() - clientFrame_.Left - clientFrame_.Right;
}
int TCustomForm::ClientHeight() const {
  ReadBoundsFromWindow();
  return bounds_.Height() - clientFrame_.Top - clientFrame_.Bottom;
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
  bounds_ = {left, top, left + width, top + height};
  if (handle_) {
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ReadBoundsFromWindow();
  }
}

void TCustomForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (handle_ && IsWindowVisible(handle_)) {
    ShowWindow(handle_, state == wsMaximized ? SW_MAXIMIZE : state == wsMinimized ? SW_MINIMIZE : SW_RESTORE);
  }
}

std::vector<TMonitor> TScreen::Monitors() const {
  std::vector<TMonitor> list;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&list));
  return list;
}

TRect TScreen::WorkAreaRect() const {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return FromRECT(area);
}

int TApplication::MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags) {
  return ShowMessageBox(handle_, text, caption, flags);
}
