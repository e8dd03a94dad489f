/*
 * Runs a dialog whose object and window find each other through GWLP_USERDATA. RunModal and
 * CreateModeless park the object in a thread-local pointer, and the window's first message makes
 * Bind claim it and store it in the window. Later messages go from DialogProc through Route into
 * the object's message map, and Route also translates the answer to what a dialog procedure must
 * return. Destruction is finished in Route too, once no message of the dialog is still being
 * handled.
 */
#include "wtl/dialog.h"

namespace wtl {

namespace {

thread_local CDialogImplCore* t_creatingDialog = nullptr;

// Messages whose answer is the dialog procedure's result itself.
bool AnswersDirectly(UINT message) {
  switch (message) {
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return true;
    default:
      return false;
  }
}

}  // namespace

CDialogImplCore::~CDialogImplCore() {
  // User data is cleared before DestroyWindow, so the messages sent during destruction no longer
  // reach an object that is half torn down.
  if (window_.m_hWnd != nullptr && ::IsWindow(window_.m_hWnd)) {
    ::SetWindowLongPtrW(window_.m_hWnd, GWLP_USERDATA, 0);
    if (!modal_) ::DestroyWindow(window_.m_hWnd);
  }
}

BOOL CDialogImplCore::EndDialog(int result) {
  if (window_.m_hWnd == nullptr) return FALSE;
  if (modal_) return ::EndDialog(window_.m_hWnd, result);
  return ::DestroyWindow(window_.m_hWnd);
}

INT_PTR CDialogImplCore::RunModal(UINT templateId, HWND owner, LPARAM initParam) {
  if (window_.m_hWnd != nullptr) return -1;
  modal_ = true;
  CDialogImplCore* outer = t_creatingDialog;
  t_creatingDialog = this;
  INT_PTR result =
      ::DialogBoxParamW(GetResourceInstance(), MAKEINTRESOURCEW(templateId), owner, GetDialogProc(), initParam);
  // Bind clears the pointer when it claims the object. If it still points here, no message ever
  // arrived, and the earlier value goes back so that a later dialog cannot bind to this object.
  if (t_creatingDialog == this) t_creatingDialog = outer;
  window_.m_hWnd = nullptr;
  return result;
}

HWND CDialogImplCore::CreateModeless(UINT templateId, HWND owner, LPARAM initParam) {
  if (window_.m_hWnd != nullptr) return nullptr;
  modal_ = false;
  CDialogImplCore* outer = t_creatingDialog;
  t_creatingDialog = this;
  HWND window =
      ::CreateDialogParamW(GetResourceInstance(), MAKEINTRESOURCEW(templateId), owner, GetDialogProc(), initParam);
  if (t_creatingDialog == this) t_creatingDialog = outer;
  if (window == nullptr) window_.m_hWnd = nullptr;
  return window;
}

void CDialogImplCore::BindWindow(HWND window) {
  window_.m_hWnd = window;
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CDialogImplCore* CDialogImplCore::BoundTo(HWND window) {
  return reinterpret_cast<CDialogImplCore*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

CDialogImplCore* CDialogImplCore::Bind(HWND window) {
  CDialogImplCore* self = BoundTo(window);
  if (self != nullptr) return self;
  self = t_creatingDialog;
  if (self == nullptr) return nullptr;
  // One object binds to one window: child or nested dialogs created from here on must not claim it
  // again.
  t_creatingDialog = nullptr;
  self->BindWindow(window);
  return self;
}

INT_PTR CALLBACK CDialogImplCore::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  CDialogImplCore* self = Bind(window);
  if (self == nullptr) return FALSE;
  return Route(self, window, message, wParam, lParam);
}

INT_PTR CDialogImplCore::Route(CDialogImplCore* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ++self->depth_;
  LRESULT result = 0;
  BOOL handled = self->ProcessWindowMessage(window, message, wParam, lParam, result, 0);
  --self->depth_;
  if (message == WM_NCDESTROY) self->destroyed_ = true;
  // A handler may destroy its own window. With a button handler at depth 1, WM_NCDESTROY runs at
  // depth 2 and only sets the flag; the cleanup waits until the button message brings depth_ back
  // to 0. OnFinalMessage comes last because an override may delete the object, so self is not
  // touched after it.
  if (self->destroyed_ && self->depth_ == 0) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_.m_hWnd = nullptr;
    self->destroyed_ = false;
    self->OnFinalMessage(window);
    return FALSE;
  }
  if (!handled) return FALSE;
  if (AnswersDirectly(message)) return static_cast<INT_PTR>(result);
  ::SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return TRUE;
}

}  // namespace wtl
