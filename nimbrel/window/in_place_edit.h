// CInPlaceEdit: the edit over a share row that renames the share. It lives
// on the heap and frees itself after its window's last message. While it
// lives it sees every key-down message of its thread: Enter commits,
// Escape cancels, F2 is swallowed and the keys the edit takes go to it
// (the frame's keys, Delete among them, do not act meanwhile). Losing the
// focus commits too.
#pragma once

#include <windows.h>

#include <string>

#include "wtl/app_module.h"
#include "wtl/controls.h"
#include "wtl/window.h"

namespace Oxlet {

class CMountView;

class CInPlaceEdit : public wtl::CWindowImpl<CInPlaceEdit, wtl::CEdit>, public wtl::CMessageFilter {
 public:
  DECLARE_WND_SUPERCLASS(nullptr, wtl::CEdit::GetWndClassName())

  // A new edit of the row's name as a visible child of the view over the
  // rectangle, with the font, the focus, the whole text selected and the
  // text limited; null when its window cannot be made.
  static CInPlaceEdit* Open(CMountView& view, int row, std::wstring name, const RECT& rect, HFONT font,
                            int limit);

  BOOL PreTranslateMessage(MSG* message) override;

  BEGIN_MSG_MAP(CInPlaceEdit)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_KILLFOCUS, OnKillFocus)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
  END_MSG_MAP()

 private:
  CInPlaceEdit(CMountView& view, int row, std::wstring name);
  ~CInPlaceEdit() override = default;
  void OnFinalMessage(HWND) override;
  void RemoveFilter();

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled);

  CMountView& view_;
  int row_;
  std::wstring name_;
  bool cancelled_ = false;
  bool ended_ = false;
  // Set once the window exists: from then on its last message frees the
  // object.
  bool ownsItself_ = false;
  wtl::CMessageLoop* loop_ = nullptr;
};

}  // namespace Oxlet
