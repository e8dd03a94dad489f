/*
 * Keeps a memo's text in two forms, the window text and a list of lines, and carries changes both
 * ways. SetText and Change refill the list from the text, while an edit of the list comes back
 * through LinesChanged as joined text. The syncing_ flag is up during a refill, so the list's own
 * notice does not write the text again. Word wrap, scroll bars and Enter handling are window
 * styles, so their setters recreate the window.
 */
#include "vcl/memos.h"

namespace {

// The lines joined by line breaks, without one after the last.
std::wstring JoinLines(const TWideStrings* lines) {
  std::wstring text;
  for (int i = 0; i < lines->Count(); ++i) {
    if (i > 0) text += L"\r\n";
    text += lines->Get(i);
  }
  return text;
}

}  // namespace

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), lines_(TWideStringList::Create()) {
  StoreBounds(0, 0, 185, 89);
  lines_->OnChange = MakeMethod<&TCustomMemo::LinesChanged>(this);
}

TCustomMemo::~TCustomMemo() { lines_->Free(); }

void TCustomMemo::SetScrollBars(TScrollStyle scrollBars) {
  if (scrollBars == scrollBars_) return;
  scrollBars_ = scrollBars;
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool wordWrap) {
  if (wordWrap == wordWrap_) return;
  wordWrap_ = wordWrap;
  RecreateWnd();
}

void TCustomMemo::SetWantReturns(bool wantReturns) {
  if (wantReturns == wantReturns_) return;
  wantReturns_ = wantReturns;
  RecreateWnd();
}

void TCustomMemo::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  // A multi-line edit wraps only while ES_AUTOHSCROLL is absent, so the bit is cleared here and
  // set again just for an unwrapped memo.
  params.Style = (params.Style & ~ES_AUTOHSCROLL) | ES_MULTILINE | ES_AUTOVSCROLL;
  if (wantReturns_) params.Style |= ES_WANTRETURN;
  if (!wordWrap_) params.Style |= ES_AUTOHSCROLL;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) params.Style |= WS_HSCROLL;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) params.Style |= WS_VSCROLL;
}

void TCustomMemo::SetText(const std::wstring& text) {
  inherited::SetText(text);
  syncing_ = true;
  lines_->SetText(text);
  syncing_ = false;
}

void TCustomMemo::Change() {
  if (HandleAllocated()) {
    syncing_ = true;
    lines_->SetText(GetText());
    syncing_ = false;
  }
  inherited::Change();
}

void TCustomMemo::LinesChanged(TObject*) {
  if (syncing_) return;
  // The inherited setter is used because the override would refill lines_ from within its own
  // change notice.
  inherited::SetText(JoinLines(lines_));
}

void TCustomMemo::WndProc(TMessage& message) {
  if (message.Msg == WM_GETDLGCODE) {
    inherited::WndProc(message);
    if (wantTabs_) {
      message.Result |= DLGC_WANTTAB;
    } else {
      message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
    }
    if (!wantReturns_) message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
    return;
  }
  inherited::WndProc(message);
}
