// The window core of our window framework: the handle wrapper CWindow, the
// window traits, window-class descriptions, the message-map base, and the
// window implementation CWindowImpl that routes a window's messages to its
// C++ object.
//
//   class CLogView : public wtl::CWindowImpl<CLogView, wtl::CListViewCtrl> {
//    public:
//     DECLARE_WND_SUPERCLASS(nullptr, wtl::CListViewCtrl::GetWndClassName())
//     BEGIN_MSG_MAP(CLogView)
//       MESSAGE_HANDLER(WM_CREATE, OnCreate)
//     END_MSG_MAP()
//     LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
//   };
//
// The object of a window is kept in the window's user data
// (GWLP_USERDATA); the window procedure finds it there. Every window
// procedure of the framework is noexcept: an exception that reaches it ends
// the process through std::terminate, never unwinding through the system.
#pragma once

#include <windows.h>

#include <string>

#include "wtl/message_map.h"

namespace wtl {

// A menu handle or a child-window id, as CreateWindowEx takes either.
struct MenuOrId {
  MenuOrId(HMENU menu = nullptr) : value(menu) {}
  MenuOrId(UINT id) : value(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))) {}
  MenuOrId(int id) : value(reinterpret_cast<HMENU>(static_cast<INT_PTR>(id))) {}
  HMENU value;
};

// Any window handle with the everyday calls on it.
class CWindow {
 public:
  // The position CreateWindowEx chooses itself.
  static const RECT rcDefault;

  CWindow(HWND window = nullptr) : m_hWnd(window) {}
  CWindow& operator=(HWND window) {
    m_hWnd = window;
    return *this;
  }
  operator HWND() const { return m_hWnd; }

  void Attach(HWND window) { m_hWnd = window; }
  HWND Detach() {
    HWND window = m_hWnd;
    m_hWnd = nullptr;
    return window;
  }

  // CreateWindowEx of a class by name; rcDefault gives the default position
  // and size.
  HWND Create(LPCWSTR className, HWND parent, const RECT& rect = rcDefault, LPCWSTR name = nullptr, DWORD style = 0,
              DWORD exStyle = 0, MenuOrId menuOrId = MenuOrId(), LPVOID param = nullptr);
  BOOL DestroyWindow();

  BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
  }

  BOOL SetWindowText(LPCWSTR text) { return ::SetWindowTextW(m_hWnd, text); }
  // The whole text (any length).
  std::wstring GetWindowText() const;
  // At most capacity - 1 characters, as a fixed buffer would hold.
  std::wstring GetWindowText(int capacity) const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }

  HWND GetParent() const { return ::GetParent(m_hWnd); }
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  BOOL SetDlgItemText(int id, LPCWSTR text) { return ::SetDlgItemTextW(m_hWnd, id, text); }
  std::wstring GetDlgItemText(int id) const { return CWindow(GetDlgItem(id)).GetWindowText(); }

  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  HWND SetFocus() { return ::SetFocus(m_hWnd); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

  BOOL GetClientRect(RECT* rect) const { return ::GetClientRect(m_hWnd, rect); }
  BOOL GetWindowRect(RECT* rect) const { return ::GetWindowRect(m_hWnd, rect); }
  BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  BOOL MoveWindow(const RECT& rect, BOOL repaint = TRUE) {
    return ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
  }
  BOOL SetWindowPos(HWND after, int x, int y, int width, int height, UINT flags) {
    return ::SetWindowPos(m_hWnd, after, x, y, width, height, flags);
  }
  BOOL SetWindowPos(HWND after, const RECT& rect, UINT flags) {
    return SetWindowPos(after, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, flags);
  }
  // Centres the window on the given window, else on its owner (or parent),
  // else on the work area of its monitor.
  BOOL CenterWindow(HWND center = nullptr);

  BOOL Invalidate(BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, erase); }
  BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
  BOOL RedrawWindow(UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, nullptr, nullptr, flags);
  }
  void SetRedraw(BOOL redraw = TRUE) { SendMessage(WM_SETREDRAW, redraw, 0); }

  void SetFont(HFONT font, BOOL redraw = TRUE) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
  HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
  HICON SetIcon(HICON icon, BOOL big = TRUE) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big, reinterpret_cast<LPARAM>(icon)));
  }

  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
  // Removes, then adds style bits; with flags, SetWindowPos applies frame
  // changes. False when nothing changed.
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) { return ::SetTimer(m_hWnd, id, elapse, proc); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  HMENU GetSystemMenu(BOOL revert) const { return ::GetSystemMenu(m_hWnd, revert); }
  HMENU GetMenu() const { return ::GetMenu(m_hWnd); }
  BOOL SetMenu(HMENU menu) { return ::SetMenu(m_hWnd, menu); }

  HWND m_hWnd;
};

// Default styles of a window class; a style given to Create wins when it is
// not 0.
template <DWORD Style = 0, DWORD ExStyle = 0>
class CWinTraits {
 public:
  static DWORD GetWndStyle(DWORD style) { return style == 0 ? Style : style; }
  static DWORD GetWndExStyle(DWORD exStyle) { return exStyle == 0 ? ExStyle : exStyle; }
};

// The default styles of the framework's own kinds of windows.
using CNullTraits = CWinTraits<0, 0>;
using CControlWinTraits = CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0>;
using CFrameWinTraits = CWinTraits<WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                   WS_EX_APPWINDOW | WS_EX_WINDOWEDGE>;

// The window class of a CWindowImpl: a class of its own, a superclass of a
// system class (its messages go on to that class's procedure), or a frame
// class whose icons come from a resource. Registered on the first Create.
class CWndClassInfo {
 public:
  static CWndClassInfo Plain(LPCWSTR name, UINT style, int background);
  static CWndClassInfo Super(LPCWSTR name, LPCWSTR original);
  static CWndClassInfo Frame(LPCWSTR name, UINT resourceId, UINT style, int background);

  // Registers once (any thread); 0 on failure. superProc gets the
  // procedure that unhandled messages go to.
  ATOM Register(WNDPROC windowProc, WNDPROC* superProc);
  LPCWSTR GetName() const { return className_.c_str(); }
  UINT GetResourceId() const { return resourceId_; }

 private:
  std::wstring className_;
  std::wstring originalName_;
  UINT style_ = 0;
  int background_ = 0;
  UINT resourceId_ = 0;
  ATOM atom_ = 0;
  WNDPROC superProc_ = nullptr;
};

// The class macros; one of them stands in the public part of a window
// class. A null name gives a generated one.
#define DECLARE_WND_CLASS(name)                                                                         \
  static ::wtl::CWndClassInfo& GetWndClassInfo() {                                                     \
    static ::wtl::CWndClassInfo info =                                                                 \
        ::wtl::CWndClassInfo::Plain(name, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW + 1);     \
    return info;                                                                                       \
  }
#define DECLARE_WND_CLASS_EX(name, style, background)                                                  \
  static ::wtl::CWndClassInfo& GetWndClassInfo() {                                                     \
    static ::wtl::CWndClassInfo info = ::wtl::CWndClassInfo::Plain(name, style, background);          \
    return info;                                                                                       \
  }
#define DECLARE_WND_SUPERCLASS(name, original)                                                         \
  static ::wtl::CWndClassInfo& GetWndClassInfo() {                                                     \
    static ::wtl::CWndClassInfo info = ::wtl::CWndClassInfo::Super(name, original);                   \
    return info;                                                                                       \
  }
#define DECLARE_FRAME_WND_CLASS(name, resourceId)                                                      \
  static ::wtl::CWndClassInfo& GetWndClassInfo() {                                                     \
    static ::wtl::CWndClassInfo info =                                                                 \
        ::wtl::CWndClassInfo::Frame(name, resourceId, CS_DBLCLKS, COLOR_WINDOW + 1);                   \
    return info;                                                                                       \
  }

// The part of every window implementation that does not depend on the
// handle wrapper it extends: the message routing, default processing,
// subclassing and reflection. Virtual operations in slot order:
// ProcessWindowMessage (from CMessageMap), the destructor, GetWindowProc,
// OnFinalMessage.
class CWindowImplCore : public CMessageMap {
 public:
  ~CWindowImplCore() override;
  virtual WNDPROC GetWindowProc() { return &WindowProc; }
  // After the window's last message (WM_NCDESTROY); the handle is already
  // cleared. An object that owns itself may delete itself here.
  virtual void OnFinalMessage(HWND) {}

  // Default processing of a message: the superclass's or the subclassed
  // window's former procedure, else DefWindowProc.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Default processing of the message being handled.
  LRESULT DefWindowProc();
  const MSG* GetCurrentMessage() const { return currentMessage_; }

  // Takes over an existing window: its messages come here first, then go
  // to its former procedure. False when the object has a window already or
  // the window is not one.
  BOOL SubclassWindow(HWND window);
  // Gives the window its former procedure back; null when it was not
  // subclassed or another procedure was installed on top since (unless
  // forced).
  HWND UnsubclassWindow(BOOL force = FALSE);

  // Sends a notification from a child (WM_COMMAND, WM_NOTIFY, the owner
  // drawing messages, colours, scrolling, WM_PARENTNOTIFY ...) back to the
  // child as OCM_ + the message. bHandled is false when the message is no
  // notification or no child is found.
  LRESULT ReflectNotifications(UINT message, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  // A reflected message that the child did not handle gets the default
  // processing of the original message.
  static BOOL DefaultReflectionHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

 protected:
  explicit CWindowImplCore(CWindow& window) : window_(window) {}
  // CreateWindowEx with the class registered and this object bound to the
  // window from its first message on.
  HWND CreateWithClass(CWndClassInfo& info, HWND parent, const RECT& rect, LPCWSTR name, DWORD style,
                       DWORD exStyle, MenuOrId menuOrId, LPVOID param);

 private:
  static CWindowImplCore* Bind(HWND window);
  // The object's part of WM_NCDESTROY once every nested message returned.
  void Finish(HWND window);

  CWindow& window_;
  WNDPROC superProc_ = &::DefWindowProcW;
  const MSG* currentMessage_ = nullptr;
  bool subclassed_ = false;
  bool destroyed_ = false;
  int depth_ = 0;
};

// A window implementation over a handle wrapper (CWindow or a control
// wrapper), with default styles from the traits.
template <class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImplBaseT : public TBase, public CWindowImplCore {
 public:
  using WinTraits = TWinTraits;
  CWindowImplBaseT() : CWindowImplCore(static_cast<CWindow&>(*this)) {}
  CWindowImplBaseT(const CWindowImplBaseT&) = delete;
  CWindowImplBaseT& operator=(const CWindowImplBaseT&) = delete;

  static DWORD GetWndStyle(DWORD style) { return TWinTraits::GetWndStyle(style); }
  static DWORD GetWndExStyle(DWORD exStyle) { return TWinTraits::GetWndExStyle(exStyle); }
};

// The class a program derives its windows from; T names the class macro
// (DECLARE_WND_CLASS by default: a class of its own).
template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplBaseT<TBase, TWinTraits> {
 public:
  DECLARE_WND_CLASS(nullptr)

  HWND Create(HWND parent, const RECT& rect = CWindow::rcDefault, LPCWSTR name = nullptr, DWORD style = 0,
              DWORD exStyle = 0, MenuOrId menuOrId = MenuOrId(), LPVOID param = nullptr) {
    return this->CreateWithClass(T::GetWndClassInfo(), parent, rect, name, T::GetWndStyle(style),
                                 T::GetWndExStyle(exStyle), menuOrId, param);
  }
};

// The reflection of REFLECT_NOTIFICATIONS for any parent window.
LRESULT ReflectNotificationsOf(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

// The module instance whose resources the framework loads (the program's,
// or the one given to CAppModule::Init).
HINSTANCE GetResourceInstance();

}  // namespace wtl
