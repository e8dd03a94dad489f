#include "vcl/hint_windows.h"

THintWindow* CreateDefaultHintWindow(TComponent* owner) { return THintWindow::Create(owner); }

THintWindowClass HintWindowClass = &CreateDefaultHintWindow;

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  visible_ = false;
  ControlStyle.Exclude(csAcceptsControls);
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  params.Style = WS_POPUP | WS_BORDER;
  params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  params.WndParent = nullptr;
}

TRect THintWindow::CalcHintRect(int maxWidth, const std::wstring& text) {
  TRect rect{0, 0, maxWidth, 0};
  Canvas()->Font()->Assign(Font());
  Canvas()->DrawText(text, rect, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  Canvas()->FreeHandle();
  rect.Right += 6;
  rect.Bottom += 2;
  return rect;
}

void THintWindow::ActivateHint(const TRect& rect, const std::wstring& text) {
  SetCaption(text);
  HandleNeeded();
  visible_ = true;
  SetWindowPos(handle_, HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateBounds();
  Invalidate();
  Update();
}

void THintWindow::ReleaseHandle() {
  visible_ = false;
  DestroyHandle();
}

void THintWindow::Paint() {
  TRect rect = ClientRect();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(rect);
  rect.Left += 2;
  rect.Top += 1;
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->DrawText(Caption(), rect, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void THintWindow::NCPaint(HDC dc) {
  RECT rect;
  GetWindowRect(handle_, &rect);
  OffsetRect(&rect, -rect.left, -rect.top);
  DrawEdge(dc, &rect, BDR_RAISEDOUTER, BF_RECT);
}

void THintWindow::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(handle_);
      NCPaint(dc);
      ReleaseDC(handle_, dc);
      message.Result = 0;
      return;
    }
    case WM_MOUSEACTIVATE:
      message.Result = MA_NOACTIVATE;
      return;
    case WM_NCHITTEST:
      message.Result = HTTRANSPARENT;
      return;
  }
  inherited::WndProc(message);
}
