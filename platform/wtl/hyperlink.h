// A hyperlink control: a static text (usually one of a dialog, taken over
// with SubclassWindow) drawn underlined in the link colour with a hand
// cursor; a click, Space or Enter opens its address with the shell
// (OpenWithShell).
//
//   link.SetHyperLink(L"http://www.example.com/");
//   link.SubclassWindow(GetDlgItem(1059));   // the label is the static's text
#pragma once

#include <windows.h>

#include <string>

#include "wtl/window.h"

namespace wtl {

class CHyperLink : public CWindowImpl<CHyperLink> {
 public:
  CHyperLink() = default;
  ~CHyperLink() override;

  // Takes over the window; without a label of its own the link shows the
  // window's text, without an address it opens its label.
  BOOL SubclassWindow(HWND window);

  void SetLabel(const std::wstring& label);
  void SetHyperLink(const std::wstring& address);
  const std::wstring& GetLabel() const { return label_; }
  const std::wstring& GetHyperLink() const { return address_; }

  // Opens the address (or the label); true when the shell started it.
  bool Navigate();

  BEGIN_MSG_MAP(CHyperLink)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
    MESSAGE_HANDLER(WM_NCHITTEST, OnHitTest)
    MESSAGE_HANDLER(WM_GETDLGCODE, OnGetDialogCode)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnButtonUp)
    MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    MESSAGE_HANDLER(WM_SETFOCUS, OnFocus)
    MESSAGE_HANDLER(WM_KILLFOCUS, OnFocus)
    MESSAGE_HANDLER(WM_ENABLE, OnFocus)
  END_MSG_MAP()

 private:
  HFONT LinkFont();
  void Paint(HDC dc);

  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
  LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnHitTest(UINT, WPARAM, LPARAM, BOOL&) { return HTCLIENT; }
  LRESULT OnGetDialogCode(UINT, WPARAM, LPARAM, BOOL&) { return DLGC_WANTCHARS; }
  LRESULT OnButtonDown(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& bHandled);
  LRESULT OnFocus(UINT, WPARAM, LPARAM, BOOL& bHandled);

  std::wstring label_;
  std::wstring address_;
  HFONT linkFont_ = nullptr;
  HFONT baseFont_ = nullptr;
  bool pressed_ = false;
};

}  // namespace wtl
