/*
 * Runs a rename edit from creation to self-deletion. Open makes the window, whose creation hooks
 * the object into the message loop as a filter; Enter and Escape there only post a close. The
 * close destroys the window, the focus is lost on the way, and that loss is where the name is
 * committed unless the edit was cancelled.
 */
#include "window/in_place_edit.h"

#include <utility>

#include "window/mount_view.h"

namespace Oxlet {

CInPlaceEdit::CInPlaceEdit(CMountView& view, int row, std::wstring name)
    : view_(view), row_(row), name_(std::move(name)) {}

CInPlaceEdit* CInPlaceEdit::Open(CMountView& view, int row, std::wstring name, const RECT& rect, HFONT font,
                                 int limit) {
  auto* edit = new CInPlaceEdit(view, row, std::move(name));
  if (edit->CWindowImpl::Create(view, rect, L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE) == nullptr) {
    // The object does not own itself yet, so a final message from the failed creation has not
    // freed it and this is the only delete.
    delete edit;
    return nullptr;
  }
  edit->ownsItself_ = true;
  edit->SetFont(font);
  edit->SetFocus();
  edit->SetSel(0, 0xFFFF);
  edit->ShowWindow(SW_SHOW);
  edit->LimitText(limit);
  return edit;
}

void CInPlaceEdit::RemoveFilter() {
  // Both the close and the final message come here; the cleared pointer makes the second call do
  // nothing.
  if (loop_ == nullptr) return;
  loop_->RemoveMessageFilter(this);
  loop_ = nullptr;
}

BOOL CInPlaceEdit::PreTranslateMessage(MSG* message) {
  if (message->message != WM_KEYDOWN) return FALSE;
  switch (message->wParam) {
    case VK_RETURN:
      // Posted, not sent, so the window and this object outlive the filter call that is still
      // running on them.
      PostMessage(WM_CLOSE);
      return TRUE;
    case VK_ESCAPE:
      // Set before the close is posted, since the focus loss that follows checks it.
      cancelled_ = true;
      PostMessage(WM_CLOSE);
      return TRUE;
    case VK_F2:
      return TRUE;
    default:
      return ::IsDialogMessageW(m_hWnd, message);
  }
}

LRESULT CInPlaceEdit::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  const LRESULT result = DefWindowProc();
  if (wtl::CAppModule* module = wtl::CAppModule::GetInstance()) {
    loop_ = module->GetMessageLoop();
    if (loop_ != nullptr) loop_->AddMessageFilter(this);
  }
  SetWindowText(name_.c_str());
  return result;
}

LRESULT CInPlaceEdit::OnKillFocus(UINT, WPARAM, LPARAM, BOOL&) {
  const LRESULT result = DefWindowProc();
  PostMessage(WM_CLOSE);
  // Losing the focus ends the edit once: a box of the commit takes the
  // focus again.
  if (cancelled_ || ended_) return result;
  ended_ = true;
  view_.CommitRename(row_, GetWindowText(CMountView::kNameLimit + 1));
  return result;
}

LRESULT CInPlaceEdit::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  RemoveFilter();
  // Leaves the message to default processing, which destroys the window.
  bHandled = FALSE;
  return 0;
}

void CInPlaceEdit::OnFinalMessage(HWND) {
  RemoveFilter();
  if (ownsItself_) delete this;
}

}  // namespace Oxlet
