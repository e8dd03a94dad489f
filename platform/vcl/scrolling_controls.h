// Scrolling windowed controls: a control whose children may reach beyond
// its client area, with a horizontal and a vertical scroll bar that show
// when they are needed (AutoScroll) and scroll the children.
#pragma once

#include "vcl/controls.h"

VCL_ENUM(TScrollBarKind, sbHorizontal, sbVertical);

class TScrollingWinControl;

// One scroll bar of a scrolling control.
class TControlScrollBar : public TPersistent {
  VCL_CLASS(TControlScrollBar, TPersistent)
 public:
  TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind) : control_(control), kind_(kind) {}

  TScrollBarKind Kind() const { return kind_; }
  // Allowed to show (it shows only when the children need it).
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // The children follow the thumb while it is dragged.
  bool Tracking = false;
  // Pixels per line step.
  int Increment = 8;
  // The scrolled distance and the extent of the children.
  int Position() const { return position_; }
  void SetPosition(int position);
  int Range() const { return range_; }
  bool IsScrollBarVisible() const { return shown_; }

 private:
  friend class TScrollingWinControl;
  int ClientExtent() const;
  // Shows or hides the bar as decided and sets its range and page.
  void Update(bool show);
  // A WM_HSCROLL or WM_VSCROLL of the control's own bar.
  void ScrollMessage(WPARAM code);

  TScrollingWinControl* control_;
  TScrollBarKind kind_;
  bool visible_ = true;
  int position_ = 0;
  int range_ = 0;
  bool shown_ = false;
};

class TScrollingWinControl : public TWinControl {
  VCL_CLASS(TScrollingWinControl, TWinControl)
 public:
  explicit TScrollingWinControl(TComponent* owner);
  ~TScrollingWinControl() override;

  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool autoScroll);
  TControlScrollBar* HorzScrollBar() const { return horz_; }
  TControlScrollBar* VertScrollBar() const { return vert_; }
  // Scrolls so that the control (a child at any depth) is inside the
  // client area.
  virtual void ScrollInView(TControl* control);
  // Moves the children by the difference (negative: the content moves
  // left or up).
  void ScrollBy(int dx, int dy);
  // Works out the ranges and shows or hides the bars.
  void UpdateScrollBars();

  void WndProc(TMessage& message) override;

 protected:
  void CreateWnd() override;
  // A child took the focus: scrolls it into view.
  virtual void AutoScrollInView(TControl* control);

 private:
  friend class TControlScrollBar;
  TControlScrollBar* horz_;
  TControlScrollBar* vert_;
  bool autoScroll_ = true;
  bool updating_ = false;
};

class TScrollBox : public TScrollingWinControl {
  VCL_CLASS(TScrollBox, TScrollingWinControl)
 public:
  // 185 x 41, a tab stop.
  explicit TScrollBox(TComponent* owner);
};
