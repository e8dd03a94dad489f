// Dialogs from dialog resources: T names its template with an enum IDD and
// handles its messages in a message map. A modal dialog runs its own loop
// on the calling thread (any thread), with or without an owner window.
//
//   class CAboutDlg : public wtl::CDialogImpl<CAboutDlg> {
//    public:
//     enum { IDD = 100 };
//     BEGIN_MSG_MAP(CAboutDlg)
//       MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
//       COMMAND_ID_HANDLER(IDOK, OnCloseCmd)
//     END_MSG_MAP()
//   };
//   CAboutDlg().DoModal(::GetActiveWindow());
//
// A handled message's result becomes the dialog's message result, except
// for the messages whose result is the dialog procedure's answer
// (WM_INITDIALOG, the colour messages, ...).
#pragma once

#include <windows.h>

#include "wtl/window.h"

namespace wtl {

class CDialogImplCore : public CMessageMap {
 public:
  ~CDialogImplCore() override;
  virtual DLGPROC GetDialogProc() { return &DialogProc; }
  virtual void OnFinalMessage(HWND) {}

  // Ends a modal dialog with the result; a modeless one is destroyed.
  BOOL EndDialog(int result);
  BOOL IsModal() const { return modal_; }
  // REFLECT_NOTIFICATIONS in a dialog's map.
  LRESULT ReflectNotifications(UINT message, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    return ReflectNotificationsOf(window_.m_hWnd, message, wParam, lParam, bHandled);
  }

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

 protected:
  explicit CDialogImplCore(CWindow& window) : window_(window) {}
  INT_PTR RunModal(UINT templateId, HWND owner, LPARAM initParam);
  HWND CreateModeless(UINT templateId, HWND owner, LPARAM initParam);
  // For dialogs that the system creates (property pages): binds the object
  // to its window, then routes one message as DialogProc does.
  void BindWindow(HWND window);
  static CDialogImplCore* BoundTo(HWND window);
  static INT_PTR Route(CDialogImplCore* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static CDialogImplCore* Bind(HWND window);

  CWindow& window_;
  bool modal_ = false;
  bool destroyed_ = false;
  int depth_ = 0;
};

template <class T, class TBase = CWindow>
class CDialogImpl : public TBase, public CDialogImplCore {
 public:
  CDialogImpl() : CDialogImplCore(static_cast<CWindow&>(*this)) {}
  CDialogImpl(const CDialogImpl&) = delete;
  CDialogImpl& operator=(const CDialogImpl&) = delete;

  INT_PTR DoModal(HWND owner = ::GetActiveWindow(), LPARAM initParam = 0) {
    return RunModal(T::IDD, owner, initParam);
  }
  HWND Create(HWND owner, LPARAM initParam = 0) { return CreateModeless(T::IDD, owner, initParam); }

  // A command handler that ends the dialog with the command's id.
  LRESULT OnCloseCmd(WORD, WORD id, HWND, BOOL&) {
    EndDialog(id);
    return 0;
  }
};

}  // namespace wtl
