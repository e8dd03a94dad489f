/*
 * Scrolling here means moving the child controls: a bar holds the scrolled distance, clamps each
 * new one and has its control shift the children by the opposite difference. Because the
 * children's Left and Top are then already scrolled values, UpdateScrollBars adds the distance
 * back when it works out the ranges. It also decides which bars show, and runs when the window is
 * made or sized and when a scroll setting changes. Bar messages go from WndProc through
 * ScrollMessage and SetPosition to ScrollBy.
 */
#include "vcl/scrolling_controls.h"

#include <algorithm>

// TControlScrollBar

void TControlScrollBar::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  control_->UpdateScrollBars();
}

int TControlScrollBar::ClientExtent() const {
  const TRect client = control_->ClientRect();
  return kind_ == sbHorizontal ? client.Width() : client.Height();
}

// Clamps to 0..range - extent, so content that fits can only stand at 0. With range 500, extent
// 200 and position 100, a request for 900 becomes 300 and the children move by -200.
void TControlScrollBar::SetPosition(int position) {
  const int extent = ClientExtent();
  position = std::clamp(position, 0, std::max(0, range_ - extent));
  if (position == position_) return;
  const int delta = position - position_;
  position_ = position;
  if (kind_ == sbHorizontal) {
    control_->ScrollBy(-delta, 0);
  } else {
    control_->ScrollBy(0, -delta);
  }
  // Moves only the thumb; the bar's range and page stay as Update last set them.
  if (control_->HandleAllocated()) SetScrollPos(control_->Handle(), kind_ == sbHorizontal ? SB_HORZ : SB_VERT, position_, TRUE);
}

void TControlScrollBar::Update(bool show) {
  if (!control_->HandleAllocated()) return;
  HWND window = control_->Handle();
  const int bar = kind_ == sbHorizontal ? SB_HORZ : SB_VERT;
  // ShowScrollBar changes the client area and can send WM_SIZE before it returns; updating_ in the
  // control stops that from starting another round.
  if (show != shown_) {
    shown_ = show;
    ShowScrollBar(window, bar, show);
  }
  // Without a bar the user could not scroll back, so the children return to their unscrolled
  // places.
  if (!show && position_ != 0) SetPosition(0);
  const int extent = ClientExtent();
  // The system's maximum is inclusive. Range 500 and page 200 give 0..499, and the thumb stops at
  // 499 - 200 + 1 = 300, the same limit as in SetPosition.
  SCROLLINFO info{sizeof info, SIF_ALL, 0, std::max(0, range_ - 1), static_cast<UINT>(std::max(0, extent)), position_, 0};
  if (show) SetScrollInfo(window, bar, &info, TRUE);
}

// Works out a raw target and leaves the limits to SetPosition; SB_BOTTOM, for one, asks for range_
// and ends at range_ - extent.
void TControlScrollBar::ScrollMessage(WPARAM code) {
  const int extent = ClientExtent();
  int position = position_;
  switch (LOWORD(code)) {
    case SB_LINEUP:
      position -= Increment;
      break;
    case SB_LINEDOWN:
      position += Increment;
      break;
    case SB_PAGEUP:
      position -= extent;
      break;
    case SB_PAGEDOWN:
      position += extent;
      break;
    case SB_THUMBTRACK:
      // Without Tracking the children stay put during the drag and move once, on SB_THUMBPOSITION.
      if (!Tracking) return;
      position = HIWORD(code);
      break;
    case SB_THUMBPOSITION:
      position = HIWORD(code);
      break;
    case SB_TOP:
      position = 0;
      break;
    case SB_BOTTOM:
      position = range_;
      break;
    default:
      return;
  }
  SetPosition(position);
}

// TScrollingWinControl

TScrollingWinControl::TScrollingWinControl(TComponent* owner)
    : TWinControl(owner),
      horz_(TControlScrollBar::Create(this, sbHorizontal)),
      vert_(TControlScrollBar::Create(this, sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() {
  FreeAndNil(horz_);
  FreeAndNil(vert_);
}

void TScrollingWinControl::SetAutoScroll(bool autoScroll) {
  if (autoScroll == autoScroll_) return;
  autoScroll_ = autoScroll;
  UpdateScrollBars();
}

void TScrollingWinControl::CreateWnd() {
  inherited::CreateWnd();
  UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars() {
  // The two bars call back into this control while they are being updated, hence the flag; the
  // null checks cover the time when the bars are already freed.
  if (updating_ || !horz_ || !vert_) return;
  updating_ = true;
  int right = 0;
  int bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    // Hidden children do not widen the range, yet ScrollBy still moves them, so they keep their
    // place relative to the others. Aligned ones are left out in both methods.
    if (!control->Visible() || control->Align() != alNone) continue;
    right = std::max(right, control->Left() + control->Width());
    bottom = std::max(bottom, control->Top() + control->Height());
  }
  // A child with Left 280 and Width 100, scrolled by 120, really ends at 380 + 120 = 500.
  horz_->range_ = right + horz_->position_;
  vert_->range_ = bottom + vert_->position_;
  if (HandleAllocated()) {
    // The room without any bar decides; a bar that shows takes room from
    // the other direction.
    const TRect client = ClientRect();
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int width = client.Width() + (vert_->shown_ ? barWidth : 0);
    const int height = client.Height() + (horz_->shown_ ? barHeight : 0);
    const bool horzAllowed = autoScroll_ && horz_->visible_;
    const bool vertAllowed = autoScroll_ && vert_->visible_;
    bool showHorz = horzAllowed && horz_->range_ > width;
    bool showVert = vertAllowed && vert_->range_ > height;
    // A bar in one direction can force the other: width 200 holds a range of 190, but not the 183
    // left beside a vertical bar of 17. One check each way is enough, since after either succeeds
    // both bars show.
    if (showVert && !showHorz) showHorz = horzAllowed && horz_->range_ > width - barWidth;
    if (showHorz && !showVert) showVert = vertAllowed && vert_->range_ > height - barHeight;
    // The first round settles which bars show. The horizontal page is measured before the vertical
    // bar has changed, so a second round is needed to read the final extents.
    horz_->Update(showHorz);
    vert_->Update(showVert);
    // The page sizes once both bars are settled.
    horz_->Update(showHorz);
    vert_->Update(showVert);
  }
  updating_ = false;
}

// Leaves the stored positions alone; SetPosition has already recorded the new one before it calls
// this.
void TScrollingWinControl::ScrollBy(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    if (control->Align() != alNone) continue;
    control->SetBounds(control->Left() + dx, control->Top() + dy, control->Width(), control->Height());
  }
  Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* control) {
  if (!control) return;
  // The control's rectangle in this control's client coordinates.
  TPoint origin = ScreenToClient(control->ClientToScreen({0, 0}));
  const TRect client = ClientRect();
  if (origin.X < 0) {
    horz_->SetPosition(horz_->Position() + origin.X);
  } else if (origin.X + control->Width() > client.Right) {
    // The smaller step keeps the left edge in view when the control is too wide. In a client width
    // of 200, a control at 180 of width 50 scrolls by 30, but one at 150 of width 300 scrolls by
    // 150, not 250.
    horz_->SetPosition(horz_->Position() + std::min(origin.X, origin.X + control->Width() - client.Right));
  }
  if (origin.Y < 0) {
    vert_->SetPosition(vert_->Position() + origin.Y);
  } else if (origin.Y + control->Height() > client.Bottom) {
    vert_->SetPosition(vert_->Position() + std::min(origin.Y, origin.Y + control->Height() - client.Bottom));
  }
}

void TScrollingWinControl::AutoScrollInView(TControl* control) {
  if (autoScroll_) ScrollInView(control);
}

void TScrollingWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      // A non-zero LParam names a separate scroll bar control, whose messages are left to the base
      // class.
      if (!message.LParam) {
        (message.Msg == WM_HSCROLL ? horz_ : vert_)->ScrollMessage(message.WParam);
        message.Result = 0;
        return;
      }
      break;
    case WM_SIZE:
      // The base class handles the new size first, so the bars are worked out afterwards.
      inherited::WndProc(message);
      UpdateScrollBars();
      return;
    case CM_FOCUSCHANGED:
      AutoScrollInView(reinterpret_cast<TControl*>(message.LParam));
      return;
  }
  inherited::WndProc(message);
}

// TScrollBox

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
  ControlStyle = {csAcceptsControls, csSetCaption, csDoubleClicks};
  StoreBounds(0, 0, 185, 41);
  SetTabStop(true);
}
