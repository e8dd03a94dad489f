/*
 * Runs the application's hints on one shared state. A mouse message names the control and starts
 * the show timer; when that fires, the control is asked for text and place, the window is measured
 * and shown, and a second timer is set to hide it. Both timers belong to one helper window made on
 * first use. Hiding stops both timers and destroys the hint window's handle but keeps its object,
 * which makes a new handle for the next hint.
 */
#include "vcl/hint_windows.h"

#include <algorithm>

#include "vcl/forms.h"

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;
// Below the mouse pointer.
constexpr int kHintBelowCursor = 20;
constexpr int kDefaultHintMaxWidth = 300;

}  // namespace

THintWindow* CreateDefaultHintWindow(TComponent* owner) { return THintWindow::Create(owner); }

// Read when HintWindow() makes its window, so another class has to be set before the first hint;
// later it counts only once that window has been destroyed.
THintWindowClass HintWindowClass = &CreateDefaultHintWindow;

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  visible_ = false;
  ControlStyle.Exclude(csAcceptsControls);
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    Font()->AssignLogFont(metrics.lfStatusFont);
    Font()->SetColor(clInfoText);
  }
}

void THintWindow::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  // Assigned, not or-ed, so no style of the base stays. A popup without a parent can lie outside
  // the program's own windows.
  params.Style = WS_POPUP | WS_BORDER;
  params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  params.WndParent = nullptr;
}

TRect THintWindow::CalcHintRect(int maxWidth, const std::wstring& text) {
  TRect rect{0, 0, maxWidth, 0};
  Canvas()->Font()->Assign(Font());
  Canvas()->DrawText(text, rect, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  Canvas()->FreeHandle();
  // A text measured as 100 by 13 gives a window of 106 by 15.
  rect.Right += 6;
  rect.Bottom += 2;
  return rect;
}

void THintWindow::ActivateHint(const TRect& rect, const std::wstring& text) {
  SetCaption(text);
  // The previous ReleaseHandle destroyed the handle, and SetWindowPos needs one.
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
  // The flags match those of CalcHintRect, so lines break as measured: a window 106 wide has 104
  // inside its border and 102 after this inset, enough for the 100 measured.
  rect.Left += 2;
  rect.Top += 1;
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->DrawText(Caption(), rect, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void THintWindow::NCPaint(HDC dc) {
  RECT rect;
  GetWindowRect(handle_, &rect);
  // A window context has its origin at the window's own corner, so a window from 200 to 306 on the
  // screen is drawn from 0 to 106.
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
      // The mouse passes through to the window below in the same thread, so the hint does not take
      // the mouse from the control it describes.
      message.Result = HTTRANSPARENT;
      return;
  }
  inherited::WndProc(message);
}

// The application's part: which control waits for its hint, the timers.

struct TApplicationHints {
  HWND TimerWindow = nullptr;
  THintWindow* Window = nullptr;
  TControl* Control = nullptr;  // the control the mouse rests on
  TPoint Point;                 // where, in its client coordinates
  TRect CursorRect;             // the shown hint's place
  bool Shown = false;
};

namespace {

TApplicationHints& Hints() {
  static TApplicationHints hints;
  return hints;
}

}  // namespace

THintWindow* TApplication::HintWindow() {
  TApplicationHints& hints = Hints();
  if (!hints.Window) hints.Window = HintWindowClass(nullptr);
  return hints.Window;
}

bool TApplication::HintShown() const { return Hints().Shown; }

void TApplication::HintTimer(TMessage& message) {
  TApplicationHints& hints = Hints();
  if (message.Msg != WM_TIMER) {
    message.Result = DefWindowProcW(hints.TimerWindow, message.Msg, message.WParam, message.LParam);
    return;
  }
  // A Windows timer repeats until it is killed; each of these is meant to fire once.
  KillTimer(hints.TimerWindow, message.WParam);
  if (message.WParam == kShowTimer) {
    ActivateHint();
  } else if (message.WParam == kHideTimer) {
    HideHint();
  }
}

void TApplication::StartHintTimer(UINT_PTR id, int milliseconds) {
  TApplicationHints& hints = Hints();
  if (!hints.TimerWindow) hints.TimerWindow = AllocateHWnd(MakeMethod<&TApplication::HintTimer>(this));
  // Setting an id that already runs starts its time again. A pause of 0 or less becomes 1
  // millisecond.
  if (hints.TimerWindow) SetTimer(hints.TimerWindow, id, static_cast<UINT>(milliseconds > 0 ? milliseconds : 1), nullptr);
}

void TApplication::HintMouseMessage(TControl* control, TPoint point) {
  TApplicationHints& hints = Hints();
  if (hints.Shown && control == hints.Control && hints.CursorRect.Contains(point)) {
    hints.Point = point;
    return;
  }
  // Outside the shown hint's place each mouse message stops the timers and starts the pause anew,
  // so the hint comes only once the mouse rests.
  HideHint();
  hints.Control = nullptr;
  if (!ShowHint || !control || !control->ShowHint) return;
  hints.Control = control;
  hints.Point = point;
  StartHintTimer(kShowTimer, HintPause);
}

void TApplication::ActivateHint() {
  TApplicationHints& hints = Hints();
  TControl* control = hints.Control;
  if (!control || !control->ShowHint) return;
  THintInfo info;
  info.HintControl = control;
  info.CursorPos = hints.Point;
  TPoint screen = control->ClientToScreen(hints.Point);
  info.HintPos = {screen.X, screen.Y + kHintBelowCursor};
  info.HintMaxWidth = kDefaultHintMaxWidth;
  info.HintStr = control->Hint;
  info.CursorRect = control->ClientRect();
  if (control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0 || info.HintStr.empty()) return;
  THintWindow* window = HintWindow();
  TRect size = window->CalcHintRect(info.HintMaxWidth, info.HintStr);
  // Kept inside the work area.
  TRect area = Screen.WorkAreaRect();
  // With a work area from 0 to 1920, a hint 200 wide at 1800 moves to 1720. The left edge is
  // applied last, so a hint wider than the area starts at its left.
  int x = std::max(area.Left, std::min(info.HintPos.X, area.Right - size.Width()));
  int y = std::min(info.HintPos.Y, area.Bottom - size.Height());
  window->ActivateHint(Bounds(x, y, size.Width(), size.Height()), info.HintStr);
  hints.CursorRect = info.CursorRect;
  hints.Shown = true;
  // A hide pause of 0 or less sets no timer, and the hint stays until something else hides it.
  if (HintHidePause > 0) StartHintTimer(kHideTimer, HintHidePause);
}

void TApplication::HideHint() {
  TApplicationHints& hints = Hints();
  if (hints.TimerWindow) {
    KillTimer(hints.TimerWindow, kShowTimer);
    KillTimer(hints.TimerWindow, kHideTimer);
  }
  if (hints.Shown && hints.Window) hints.Window->ReleaseHandle();
  hints.Shown = false;
}

void TApplication::CancelHint() {
  HideHint();
  Hints().Control = nullptr;
}

void TApplication::HintControlDestroyed(TControl* control) {
  TApplicationHints& hints = Hints();
  if (control == hints.Window) {
    // Forgotten before CancelHint can run, so HideHint does not reach into the dying window; the
    // next hint makes a new one.
    hints.Window = nullptr;
    hints.Shown = false;
  }
  if (control == hints.Control) CancelHint();
}
