/*
 * Implements a panel that draws its own face, bevels and caption, a paint box that leaves drawing
 * to an event, and a progress bar around the system control. The panel's setters store a value and
 * ask for a repaint, and Paint reads it later. The progress bar keeps its range and position in
 * fields, so they can be set before there is a window, and CreateWnd passes them on.
 */
#include "vcl/extra_controls.h"

#include <commctrl.h>

#include <algorithm>

// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  StoreBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelOuter(TPanelBevel bevel) {
  if (bevel == bevelOuter_) return;
  bevelOuter_ = bevel;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel bevel) {
  if (bevel == bevelInner_) return;
  bevelInner_ = bevel;
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void TCustomPanel::WndProc(TMessage& message) {
  if (message.Msg == CM_TEXTCHANGED) {
    // The caption is drawn by Paint, so a new text shows up only after a repaint.
    Invalidate();
    return;
  }
  inherited::WndProc(message);
}

void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(rect);
  // The outer bevel is drawn first, and each one drawn shrinks the rectangle by a pixel per side.
  // A client area of 185 x 41 leaves 183 x 39 for the caption with one bevel and 181 x 37 with
  // two.
  for (TPanelBevel bevel : {bevelOuter_, bevelInner_}) {
    if (bevel == bvNone) continue;
    RECT edge{rect.Left, rect.Top, rect.Right, rect.Bottom};
    DrawEdge(canvas->Handle(), &edge, bevel == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  }
  const std::wstring caption = Caption();
  if (caption.empty()) return;
  // Indexed by the alignment's value, so the order here must follow that enumeration.
  static const UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  // Keeps the text from painting a background box over the face.
  canvas->Brush()->SetStyle(bsClear);
  canvas->DrawText(caption, rect, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | kAlignments[alignment_]);
}

// TPaintBox

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) { StoreBounds(0, 0, 105, 105); }

void TPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

// TProgressBar

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) { StoreBounds(0, 0, 150, 16); }

void TProgressBar::CreateParams(TCreateParams& params) {
  // The static makes the class registration run once, when the first progress bar window is
  // created.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)registered;
  inherited::CreateParams(params);
  CreateSubClass(params, PROGRESS_CLASSW);
}

void TProgressBar::CreateWnd() {
  inherited::CreateWnd();
  // The range goes first, because the control limits a position to the range it has at that
  // moment.
  SendMessageW(handle_, PBM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
  SendMessageW(handle_, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::SetRange(int min, int max) {
  // A maximum below the minimum is raised to it: SetMin(150) with a maximum of 100 gives 150 to
  // 150, and the position moves to 150 too.
  if (max < min) max = min;
  min_ = min;
  max_ = max;
  position_ = std::clamp(position_, min_, max_);
  if (HandleAllocated()) {
    SendMessageW(handle_, PBM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
    SendMessageW(handle_, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
  }
}

int TProgressBar::Position() const {
  // With a window the control's own position counts; the field answers while there is none.
  if (HandleAllocated()) return static_cast<int>(SendMessageW(handle_, PBM_GETPOS, 0, 0));
  return position_;
}

void TProgressBar::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  if (HandleAllocated()) SendMessageW(handle_, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}
