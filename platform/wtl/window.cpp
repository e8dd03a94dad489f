/*
 * Creates, subclasses and destroys windows and routes their messages to C++ objects.
 * CreateWithClass registers the class and leaves the object in t_creating; the window's first
 * message reaches WindowProc, where Bind stores the object in the user data for later messages.
 * WindowProc offers a message to the object's map and passes what is left to superProc_, the
 * procedure behind ours. After WM_NCDESTROY, Finish cuts the ties and calls OnFinalMessage, but
 * only when no message of the window is still being handled. Notifications can be sent back to the
 * child that caused them under OCM_ numbers.
 */
#include "wtl/window.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "wtl/app_module.h"

namespace wtl {

namespace {

// The object whose window is being created on this thread; the window's
// first message binds the two.
thread_local CWindowImplCore* t_creating = nullptr;

// A local static is constructed on first use, so registration also works while other static
// objects are being initialised.
std::mutex& RegistrationLock() {
  static std::mutex lock;
  return lock;
}

// A class name of our own for a class declared without one.
std::wstring GeneratedClassName(const void* info) {
  // The address of the class description is unique while it lives, and the class macros keep it in
  // a static. On 64-bit Windows "Wtl:" and 16 digits with the terminator take 21 of the 40
  // characters.
  wchar_t name[40];
  swprintf(name, 40, L"Wtl:%p", info);
  return name;
}

}  // namespace

// Create looks at left alone to recognise the default, so the zeros are never taken as a size.
const RECT CWindow::rcDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

HINSTANCE GetResourceInstance() {
  CAppModule* module = CAppModule::GetInstance();
  if (module != nullptr && module->GetResourceInstance() != nullptr) return module->GetResourceInstance();
  return ::GetModuleHandleW(nullptr);
}

HWND CWindow::Create(LPCWSTR className, HWND parent, const RECT& rect, LPCWSTR name, DWORD style, DWORD exStyle,
                     MenuOrId menuOrId, LPVOID param) {
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
  // The rectangle holds edges while CreateWindowExW wants a size: {10, 20, 110, 70} becomes
  // position 10, 20 with width 100 and height 50.
  if (rect.left != CW_USEDEFAULT) {
    x = rect.left;
    y = rect.top;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
  }
  m_hWnd = ::CreateWindowExW(exStyle, className, name, style, x, y, width, height, parent, menuOrId.value,
                             GetResourceInstance(), param);
  return m_hWnd;
}

BOOL CWindow::DestroyWindow() {
  if (!::DestroyWindow(m_hWnd)) return FALSE;
  // The handle is kept when the call fails. This write comes after the window's final message, so
  // an object that deletes itself there must be destroyed through ::DestroyWindow instead.
  m_hWnd = nullptr;
  return TRUE;
}

std::wstring CWindow::GetWindowText() const {
  int length = ::GetWindowTextLengthW(m_hWnd);
  if (length <= 0) return {};
  // One more for the terminator. The reported length may exceed the real one, so the string is cut
  // to the number of characters copied.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = ::GetWindowTextW(m_hWnd, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

std::wstring CWindow::GetWindowText(int capacity) const {
  if (capacity <= 1) return {};
  std::vector<wchar_t> buffer(static_cast<size_t>(capacity), L'\0');
  int copied = ::GetWindowTextW(m_hWnd, buffer.data(), capacity);
  return std::wstring(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

BOOL CWindow::CenterWindow(HWND center) {
  RECT window;
  if (!::GetWindowRect(m_hWnd, &window)) return FALSE;
  if (center == nullptr) {
    // For a window that is not a child, GetParent could also give the owner, but GW_OWNER asks for
    // it directly.
    center = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  }
  RECT area;
  HMONITOR monitor = ::MonitorFromWindow(center != nullptr ? center : m_hWnd, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(monitor, &info);
  RECT around = info.rcWork;
  // A hidden or minimised window has no useful place on the screen, so the work area stays the
  // reference.
  if (center != nullptr && ::IsWindowVisible(center) && !::IsIconic(center)) ::GetWindowRect(center, &around);
  area = info.rcWork;
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  // With edges 0 and 1000 and a width of 300 this gives 500 - 150 = 350.
  int x = (around.left + around.right) / 2 - width / 2;
  int y = (around.top + around.bottom) / 2 - height / 2;
  // Stay inside the work area.
  if (x + width > area.right) x = area.right - width;
  // The left edge is tested after the right, so a window wider than the area keeps its left side
  // in view: width 1200 in 0 to 1000 starts at -100, moves to -200 and ends at 0. Top and bottom
  // follow the same order.
  if (x < area.left) x = area.left;
  if (y + height > area.bottom) y = area.bottom - height;
  if (y < area.top) y = area.top;
  // SetWindowPos places a child in its parent's client coordinates, while everything so far was in
  // screen coordinates.
  if (GetStyle() & WS_CHILD) {
    POINT corner{x, y};
    ::ScreenToClient(::GetParent(m_hWnd), &corner);
    x = corner.x;
    y = corner.y;
  }
  return ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// ModifyStyle and ModifyStyleEx on the window long of the index.
BOOL ModifyWindowLong(HWND window, int index, DWORD remove, DWORD add, UINT flags) {
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, index));
  // Removal comes first, so a bit in both masks ends up set: style 3 with remove 1 and add 4 gives
  // 6.
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLongPtrW(window, index, static_cast<LONG_PTR>(changed));
  if (flags != 0) {
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  }
  return TRUE;
}

}  // namespace

BOOL CWindow::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  return ModifyWindowLong(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWindow::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  return ModifyWindowLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

CWndClassInfo CWndClassInfo::Plain(LPCWSTR name, UINT style, int background) {
  CWndClassInfo info;
  // An empty name makes Register generate one. Nothing is registered here; the settings are only
  // stored.
  if (name != nullptr) info.className_ = name;
  info.style_ = style;
  info.background_ = background;
  return info;
}

CWndClassInfo CWndClassInfo::Super(LPCWSTR name, LPCWSTR original) {
  CWndClassInfo info;
  if (name != nullptr) info.className_ = name;
  // The original name must not be null; its presence is what makes Register build a superclass.
  info.originalName_ = original;
  return info;
}

CWndClassInfo CWndClassInfo::Frame(LPCWSTR name, UINT resourceId, UINT style, int background) {
  CWndClassInfo info = Plain(name, style, background);
  info.resourceId_ = resourceId;
  return info;
}

// The lock covers the whole registration, so two threads creating the first windows of a class
// cannot both register it. Later calls get the stored result, and their windowProc is not used.
// After a failure atom_ stays 0, and the next call tries again.
ATOM CWndClassInfo::Register(WNDPROC windowProc, WNDPROC* superProc) {
  std::lock_guard<std::mutex> guard(RegistrationLock());
  if (atom_ != 0) {
    *superProc = superProc_;
    return atom_;
  }
  if (className_.empty()) className_ = GeneratedClassName(this);
  HINSTANCE instance = GetResourceInstance();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  if (!originalName_.empty()) {
    // A superclass: the system class's settings with our procedure in
    // front of its own.
    if (!::GetClassInfoExW(nullptr, originalName_.c_str(), &windowClass) &&
        !::GetClassInfoExW(instance, originalName_.c_str(), &windowClass)) {
      return 0;
    }
    // Taken before lpfnWndProc is overwritten below; the messages our map leaves go to this
    // procedure. The other settings, such as the extra window bytes, stay as the original class
    // has them.
    superProc_ = windowClass.lpfnWndProc;
  } else {
    windowClass.style = style_;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background_));
    if (resourceId_ != 0) {
      windowClass.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(resourceId_), IMAGE_ICON,
                                                          ::GetSystemMetrics(SM_CXICON),
                                                          ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
      windowClass.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(resourceId_), IMAGE_ICON,
                                                            ::GetSystemMetrics(SM_CXSMICON),
                                                            ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    }
    superProc_ = &::DefWindowProcW;
  }
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = className_.c_str();
  windowClass.lpszMenuName = nullptr;
  atom_ = ::RegisterClassExW(&windowClass);
  if (atom_ == 0 && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
    // Another module object of this process registered the name first.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // The 1 is only a mark for "registered", not a real atom: CreateWithClass compares the result
    // with 0 and creates the window by name.
    if (::GetClassInfoExW(instance, className_.c_str(), &existing)) atom_ = static_cast<ATOM>(1);
  }
  *superProc = superProc_;
  return atom_;
}

CWindowImplCore::~CWindowImplCore() {
  // A window outliving its object would reach freed memory.
  // Its remaining messages go straight to the procedure behind ours.
  if (window_.m_hWnd != nullptr && ::IsWindow(window_.m_hWnd)) {
    ::SetWindowLongPtrW(window_.m_hWnd, GWLP_USERDATA, 0);
    ::SetWindowLongPtrW(window_.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(superProc_));
    // A subclassed window belongs to someone else and lives on. OnFinalMessage is not called on
    // this path, since WM_NCDESTROY no longer reaches WindowProc. The handle can still be read
    // because CWindowImplBaseT lists the wrapper as its first base, which is destroyed after this
    // one.
    if (!subclassed_) ::DestroyWindow(window_.m_hWnd);
  }
}

LRESULT CWindowImplCore::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // CallWindowProcW is needed because the value got from a subclassed window may be a special
  // handle for converting between ANSI and Unicode, not a callable address.
  return ::CallWindowProcW(superProc_, window_.m_hWnd, message, wParam, lParam);
}

LRESULT CWindowImplCore::DefWindowProc() {
  // Outside a message there is nothing to process. Inside one, the original parameters are used,
  // even if the handler changed its own copies.
  if (currentMessage_ == nullptr) return 0;
  return DefWindowProc(currentMessage_->message, currentMessage_->wParam, currentMessage_->lParam);
}

HWND CWindowImplCore::CreateWithClass(CWndClassInfo& info, HWND parent, const RECT& rect, LPCWSTR name,
                                      DWORD style, DWORD exStyle, MenuOrId menuOrId, LPVOID param) {
  // One object serves one window at a time; a second Create is refused until the first window is
  // gone.
  if (window_.m_hWnd != nullptr) return nullptr;
  WNDPROC superProc = nullptr;
  if (info.Register(GetWindowProc(), &superProc) == 0) return nullptr;
  // Set before the creation, because messages already arrive while CreateWindowExW runs and need
  // the procedure behind ours.
  superProc_ = superProc;
  subclassed_ = false;
  destroyed_ = false;
  CWindowImplCore* outer = t_creating;
  t_creating = this;
  // A separate wrapper makes the call, so the object's own handle is set by Bind at the first
  // message and is valid in the creation handlers.
  CWindow window;
  HWND created = window.Create(info.GetName(), parent, rect, name, style, exStyle, menuOrId, param);
  // A failed creation may not have sent a single message.
  if (t_creating == this) t_creating = outer;
  if (created == nullptr) window_.m_hWnd = nullptr;
  return created;
}

// Binding happens at whatever message comes first, since a top-level window can get
// WM_GETMINMAXINFO before WM_NCCREATE. Null means that no object belongs to the window, as after
// Finish has cleared the user data; WindowProc then uses the system default.
CWindowImplCore* CWindowImplCore::Bind(HWND window) {
  auto* self = reinterpret_cast<CWindowImplCore*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) return self;
  self = t_creating;
  if (self == nullptr) return nullptr;
  // Cleared at once, so that no other window created from a handler binds to the same object.
  t_creating = nullptr;
  self->window_.m_hWnd = window;
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  return self;
}

BOOL CWindowImplCore::SubclassWindow(HWND window) {
  if (window_.m_hWnd != nullptr || !::IsWindow(window)) return FALSE;
  // User data other than 0 means another object, or the window's own code, already uses the slot.
  if (::GetWindowLongPtrW(window, GWLP_USERDATA) != 0) return FALSE;
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The user data is set first, so that WindowProc finds this object from the moment it is
  // installed. A null former procedure means the exchange failed, and the user data is cleared
  // again.
  WNDPROC former = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetWindowProc())));
  if (former == nullptr) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return FALSE;
  }
  superProc_ = former;
  subclassed_ = true;
  destroyed_ = false;
  window_.m_hWnd = window;
  return TRUE;
}

HWND CWindowImplCore::UnsubclassWindow(BOOL force) {
  HWND window = window_.m_hWnd;
  if (!subclassed_ || window == nullptr) return nullptr;
  WNDPROC current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
  // A procedure installed on top still calls ours, and restoring the former one would cut it out
  // of the chain. Without force the object stays attached.
  if (current != GetWindowProc() && !force) return nullptr;
  ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(superProc_));
  ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  superProc_ = &::DefWindowProcW;
  subclassed_ = false;
  window_.m_hWnd = nullptr;
  return window;
}

void CWindowImplCore::Finish(HWND window) {
  if (subclassed_) {
    WNDPROC current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
    // Only done while our procedure is the outermost, so that one installed later is not removed.
    if (current == GetWindowProc()) ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(superProc_));
    subclassed_ = false;
  }
  ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  // Cleared before OnFinalMessage, so a destructor run from there finds no window to destroy. That
  // call must stay last, as the object may no longer exist after it.
  window_.m_hWnd = nullptr;
  destroyed_ = false;
  OnFinalMessage(window);
}

LRESULT CALLBACK CWindowImplCore::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  CWindowImplCore* self = Bind(window);
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);

  MSG current{window, message, wParam, lParam, 0, {0, 0}};
  // Messages nest when a handler sends another one. The outer message is kept on the stack and put
  // back afterwards, so GetCurrentMessage is right again once the inner one returns.
  const MSG* outer = self->currentMessage_;
  self->currentMessage_ = &current;
  ++self->depth_;
  LRESULT result = 0;
  BOOL handled = self->ProcessWindowMessage(window, message, wParam, lParam, result, 0);
  if (!handled) {
    // Also the last message: the former procedure of a subclassed window
    // must see WM_NCDESTROY.
    result = self->DefWindowProc(message, wParam, lParam);
  }
  self->currentMessage_ = outer;
  --self->depth_;
  if (message == WM_NCDESTROY) self->destroyed_ = true;
  // If a handler destroys its window, WM_NCDESTROY arrives at depth 2 and only sets the flag;
  // Finish runs when the outer message brings the depth to 0. The object may be gone afterwards,
  // so only the local result is returned.
  if (self->destroyed_ && self->depth_ == 0) self->Finish(window);
  return result;
}

LRESULT CWindowImplCore::ReflectNotifications(UINT message, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  return ReflectNotificationsOf(window_.m_hWnd, message, wParam, lParam, bHandled);
}

LRESULT ReflectNotificationsOf(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  HWND child = nullptr;
  switch (message) {
    case WM_COMMAND:
      // Menus and accelerators send WM_COMMAND with lParam 0, and no child is behind them.
      if (lParam != 0) child = reinterpret_cast<HWND>(lParam);
      break;
    case WM_NOTIFY:
      child = reinterpret_cast<LPNMHDR>(lParam)->hwndFrom;
      break;
    case WM_PARENTNOTIFY:
      switch (LOWORD(wParam)) {
        case WM_CREATE:
        case WM_DESTROY:
          child = reinterpret_cast<HWND>(lParam);
          break;
        default:
          child = ::GetDlgItem(parent, HIWORD(wParam));
          break;
      }
      break;
    case WM_DRAWITEM:
      // A wParam of 0 means that a menu item is to be drawn, not a control.
      if (wParam != 0) child = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
      break;
    case WM_MEASUREITEM:
      // The structure for this message carries no window handle, so the child is looked up by its
      // control id.
      if (wParam != 0) child = ::GetDlgItem(parent, reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID);
      break;
    case WM_COMPAREITEM:
      if (wParam != 0) child = reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem;
      break;
    case WM_DELETEITEM:
      if (wParam != 0) child = reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem;
      break;
    // These messages carry the control's handle in lParam. It is 0 for the window's own scroll
    // bars, which are therefore not reflected.
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      child = reinterpret_cast<HWND>(lParam);
      break;
    default:
      break;
  }
  // The parent itself can be named, as WM_CTLCOLORDLG does with the dialog; sending the message on
  // would only return it to the same window.
  if (child == nullptr || child == parent || !::IsWindow(child)) {
    bHandled = FALSE;
    return 1;
  }
  // Sent, not posted, because the child's answer, such as a brush, becomes the parent's result.
  // WM_COMMAND, 0x0111, arrives as 0x2111.
  return ::SendMessageW(child, OCM__BASE + message, wParam, lParam);
}

BOOL CWindowImplCore::DefaultReflectionHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT& result) {
  switch (message) {
    case OCM_COMMAND:
    case OCM_NOTIFY:
    case OCM_PARENTNOTIFY:
    case OCM_DRAWITEM:
    case OCM_MEASUREITEM:
    case OCM_COMPAREITEM:
    case OCM_DELETEITEM:
    case OCM_VKEYTOITEM:
    case OCM_CHARTOITEM:
    case OCM_HSCROLL:
    case OCM_VSCROLL:
    case OCM_CTLCOLORBTN:
    case OCM_CTLCOLORDLG:
    case OCM_CTLCOLOREDIT:
    case OCM_CTLCOLORLISTBOX:
    case OCM_CTLCOLORMSGBOX:
    case OCM_CTLCOLORSCROLLBAR:
    case OCM_CTLCOLORSTATIC:
      // Subtracting the base restores the original number, 0x2111 to 0x0111, because the system
      // default does not know the OCM_ messages.
      result = ::DefWindowProcW(window, message - OCM__BASE, wParam, lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace wtl
