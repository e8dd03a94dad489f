// Data exchange between a dialog's controls and its members. A dialog
// class derives from CWinDataExchange<T> beside its dialog base and lists
// its pairs between BEGIN_DDX_MAP and END_DDX_MAP:
//
//   BEGIN_DDX_MAP(CSettingDlg_Server)
//     DDX_CHECK(1006, rootListing_)
//     DDX_UINT_RANGE(1000, port_, 1u, 65535u)
//     DDX_TEXT(1002, currentPort_)
//   END_DDX_MAP()
//
// DoDataExchange(FALSE) fills the controls from the members,
// DoDataExchange(TRUE) reads the members back; a control id limits the
// exchange to that control. An exchange stops at the first control that
// fails (the later ones are left alone) and answers FALSE after calling
// T::OnDataExchangeError with the control's id. The default reaction is a
// beep and the keyboard focus on the control; a class overrides it by
// declaring its own OnDataExchangeError.
//
// The kinds: text (a wide string), an unsigned decimal number (optionally
// within a range), a check box (its state as an int, or on/off as a bool)
// and a radio group (the position of the turned-on radio among the radios
// of the group that starts at the id, -1 for none).
#pragma once

#include <windows.h>

#include <string>

namespace wtl {

constexpr BOOL DDX_LOAD = FALSE;
constexpr BOOL DDX_SAVE = TRUE;

template <class T>
class CWinDataExchange {
 public:
  void OnDataExchangeError(UINT id, BOOL /*save*/) {
    ::MessageBeep(MB_OK);
    HWND control = ::GetDlgItem(Window(), static_cast<int>(id));
    if (control != nullptr) ::SetFocus(control);
  }

  BOOL DDX_Text(UINT id, std::wstring& value, BOOL save) {
    HWND control = ::GetDlgItem(Window(), static_cast<int>(id));
    BOOL done = control != nullptr;
    if (done && save) {
      const int length = ::GetWindowTextLengthW(control);
      std::wstring text(static_cast<size_t>(length) + 1, L'\0');
      const int copied = ::GetWindowTextW(control, text.data(), length + 1);
      done = copied >= length;
      text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
      if (done) value = text;
    } else if (done) {
      done = ::SetWindowTextW(control, value.c_str());
    }
    return Report(done, id, save);
  }

  BOOL DDX_UInt(UINT id, UINT& value, BOOL save, UINT minimum = 0, UINT maximum = 0xFFFFFFFFu) {
    BOOL done = ::GetDlgItem(Window(), static_cast<int>(id)) != nullptr;
    if (done && save) {
      BOOL translated = FALSE;
      const UINT read = ::GetDlgItemInt(Window(), static_cast<int>(id), &translated, FALSE);
      done = translated && read >= minimum && read <= maximum;
      if (done) value = read;
    } else if (done) {
      done = ::SetDlgItemInt(Window(), static_cast<int>(id), value, FALSE);
    }
    return Report(done, id, save);
  }

  BOOL DDX_Check(UINT id, int& value, BOOL save) {
    HWND control = ::GetDlgItem(Window(), static_cast<int>(id));
    BOOL done = control != nullptr;
    if (done && save) {
      value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
    } else if (done) {
      ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
    return Report(done, id, save);
  }

  BOOL DDX_Check(UINT id, bool& value, BOOL save) {
    int state = value ? BST_CHECKED : BST_UNCHECKED;
    const BOOL done = DDX_Check(id, state, save);
    if (done && save) value = state != BST_UNCHECKED;
    return done;
  }

  BOOL DDX_Radio(UINT id, int& value, BOOL save) {
    HWND control = ::GetDlgItem(Window(), static_cast<int>(id));
    if (control == nullptr) return Report(FALSE, id, save);
    if (save) value = -1;
    int position = 0;
    do {
      if (::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
        if (save) {
          if (::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = position;
        } else {
          ::SendMessageW(control, BM_SETCHECK, position == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++position;
      }
      control = ::GetWindow(control, GW_HWNDNEXT);
    } while (control != nullptr && !(::GetWindowLongPtrW(control, GWL_STYLE) & WS_GROUP));
    return TRUE;
  }

 private:
  HWND Window() const { return static_cast<const T*>(this)->m_hWnd; }
  BOOL Report(BOOL done, UINT id, BOOL save) {
    if (!done) static_cast<T*>(this)->OnDataExchangeError(id, save);
    return done;
  }
};

}  // namespace wtl

#define BEGIN_DDX_MAP(thisClass)                                              \
  BOOL DoDataExchange(BOOL bSaveAndValidate = FALSE, UINT nCtlID = static_cast<UINT>(-1)) { \
    (void)bSaveAndValidate;                                                   \
    (void)nCtlID;

#define WTL_DDX_ENTRY(nID, exchange)                                          \
  if (nCtlID == static_cast<UINT>(-1) || nCtlID == static_cast<UINT>(nID)) {  \
    if (!(exchange)) return FALSE;                                            \
  }

#define DDX_TEXT(nID, var) WTL_DDX_ENTRY(nID, DDX_Text(nID, var, bSaveAndValidate))
#define DDX_UINT(nID, var) WTL_DDX_ENTRY(nID, DDX_UInt(nID, var, bSaveAndValidate))
#define DDX_UINT_RANGE(nID, var, minimum, maximum) \
  WTL_DDX_ENTRY(nID, DDX_UInt(nID, var, bSaveAndValidate, minimum, maximum))
#define DDX_CHECK(nID, var) WTL_DDX_ENTRY(nID, DDX_Check(nID, var, bSaveAndValidate))
#define DDX_RADIO(nID, var) WTL_DDX_ENTRY(nID, DDX_Radio(nID, var, bSaveAndValidate))

#define END_DDX_MAP() \
  return TRUE;        \
  }
