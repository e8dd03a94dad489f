// The two bases of the library's owner-painted sliders: the slide bar
// (groove, thumb band, mouse, keys and wheel, and the operations a
// concrete slider fills in) and the label slide bar, which shows a caption
// and the minimum and maximum texts around the track, maps the position
// to a shown value through one of the twelve label modes, and can show the
// value in a hint while the thumb is dragged.
#pragma once

#include <string>

#include "orbisk/library/label_values.h"
#include "vcl/controls.h"
#include "vcl/hint_windows.h"

VCL_ENUM(TVelmarSlideBarOrientation, vsoHorizontal, vsoVertical);

// Codes passed to OnScroll.
enum TVelmarScrollCode {
  vscStepDown = 0,
  vscStepUp = 1,
  vscPosition = 4,  // set to an absolute position
  vscTrack = 5,     // dragging
  vscEndTrack = 8,  // end of dragging
};

using TVelmarLabelEvent = TMethodPointer<void(TObject* sender, std::wstring& caption)>;
using TVelmarScrollEvent = TMethodPointer<void(TObject* sender, int scrollCode, int& scrollPos)>;
using TVelmarDrawTrackEvent = TMethodPointer<void(TObject* sender, TCanvas* canvas,
                                                  TVelmarSlideBarOrientation orientation, TRect bounds,
                                                  TPoint center)>;

class TVelmarSlideBar : public TCustomControl {
  VCL_CLASS(TVelmarSlideBar, TCustomControl)
 public:
  // 120 x 32, horizontal, 0..100, SmallChange 1, transparent, double
  // buffered, a tab stop.
  explicit TVelmarSlideBar(TComponent* owner);

  TVelmarSlideBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TVelmarSlideBarOrientation orientation);
  // Min never exceeds Max: setting one past the other moves the other.
  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  // At least 1 and at most Max - Min.
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int value);
  bool Transparent() const { return !ControlStyle.Contains(csOpaque); }
  void SetTransparent(bool transparent);
  TVelmarDrawTrackEvent OnDrawTrack() const { return onDrawTrack_; }
  void SetOnDrawTrack(TVelmarDrawTrackEvent handler);
  bool Dragging() const { return dragging_; }

  TNotifyEvent OnChange;
  TVelmarScrollEvent OnScroll;

  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;

  virtual void PaintContent(TCanvas* canvas);
  // The default groove, unless OnDrawTrack draws it.
  virtual void DrawTrack(TCanvas* canvas, TVelmarSlideBarOrientation orientation, TPoint center);
  virtual bool IsTrackActive() { return Enabled(); }
  virtual void MouseDownOutside(TMouseButton button, TShiftState shift, int x, int y) {}
  // (-1, -1) when the mouse left the control.
  virtual void MouseHover(TShiftState shift, int x, int y) {}
  virtual void ValidateRange() = 0;
  // A grid of dots inside the thumb.
  virtual void DrawThumbGrip(TCanvas* canvas, const TRect& rect, int state);
  virtual void StartDrag(int x, int y, TPoint& grabOffset) = 0;
  virtual void DragTo(int x, int y) = 0;
  virtual void EndDrag() = 0;
  virtual void PopupContextMenu(int screenX, int screenY) {}
  virtual void ChangePosition(int value) = 0;
  virtual void ChangePositionBy(int delta) = 0;
  virtual void GetTrackCenter(TPoint& point);
  virtual void GetThumbBand(TRect& rect);
  virtual void GetThumbSize(TSize& size) = 0;
  virtual void ResetPosition() {}

 private:
  void StopDragging();

  TVelmarSlideBarOrientation orientation_ = vsoHorizontal;
  int min_ = 0;
  int max_ = 100;
  int smallChange_ = 1;
  bool dragging_ = false;
  TPoint grabOffset_;
  TVelmarDrawTrackEvent onDrawTrack_;
};

class TVelmarLabelSlideBar : public TVelmarSlideBar {
  VCL_CLASS(TVelmarLabelSlideBar, TVelmarSlideBar)
 public:
  explicit TVelmarLabelSlideBar(TComponent* owner);

  const std::wstring& LabelCaption() const { return labelCaption_; }
  void SetLabelCaption(const std::wstring& caption);
  const std::wstring& LabelMin() const { return labelMin_; }
  void SetLabelMin(const std::wstring& text);
  const std::wstring& LabelMax() const { return labelMax_; }
  void SetLabelMax(const std::wstring& text);
  TVelmarLabelMode LabelMode() const { return labelMode_; }
  void SetLabelMode(TVelmarLabelMode mode);
  double LabelParam() const { return labelParam_; }
  void SetLabelParam(double param);
  TVelmarLabelOptions LabelOptions() const { return labelOptions_; }
  void SetLabelOptions(TVelmarLabelOptions options);
  // Where the label was drawn last, in client coordinates.
  const TRect& LabelRect() const { return labelRect_; }
  // The designed cursor (hovering may show another one for a while).
  void SetCursor(TCursor cursor) override;
  TCursor DesignedCursor() const { return cursor_; }
  TVelmarLabelEvent OnLabel;

  // The label value of a position, the position of a value, the label
  // text of a position (the value mappings).
  double LabelValueOf(int position) const { return ::LabelValueOf(labelMode_, labelParam_, position); }
  int LabelPositionOf(double value) const { return ::LabelPositionOf(labelMode_, labelParam_, value); }
  std::wstring LabelTextOf(int position) const {
    return ::LabelTextOf(labelMode_, labelParam_, labelOptions_, position);
  }

  // The label texts as the form files store them: in the system's ANSI
  // code page (the names are historical).
  std::string LabelCaptionUTF7() const;
  void SetLabelCaptionUTF7(const std::string& text);
  std::string LabelMinUTF7() const;
  void SetLabelMinUTF7(const std::string& text);
  std::string LabelMaxUTF7() const;
  void SetLabelMaxUTF7(const std::string& text);

  static void DeclareProperties(TPropertyBuilder<TVelmarLabelSlideBar>& p) {
    using B = TVelmarLabelSlideBar;
    p.Property("LabelCaption", &B::LabelCaption, &B::SetLabelCaption).Stored(false);
    p.Property("LabelCaptionUTF7", &B::LabelCaptionUTF7, &B::SetLabelCaptionUTF7);
    p.Property("LabelMax", &B::LabelMax, &B::SetLabelMax).Stored(false);
    p.Property("LabelMaxUTF7", &B::LabelMaxUTF7, &B::SetLabelMaxUTF7);
    p.Property("LabelMin", &B::LabelMin, &B::SetLabelMin).Stored(false);
    p.Property("LabelMinUTF7", &B::LabelMinUTF7, &B::SetLabelMinUTF7);
    p.Property("LabelMode", &B::LabelMode, &B::SetLabelMode).Default(vlmPos);
    p.Property("LabelOptions", &B::LabelOptions, &B::SetLabelOptions);
    p.Property("LabelParam", &B::LabelParam, &B::SetLabelParam);
  }

 protected:
  void PaintContent(TCanvas* canvas) override;
  void GetTrackCenter(TPoint& point) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  virtual void GetLabelText(const std::wstring& caption, std::wstring& text) { text = caption; }
  virtual void GetLabelOrigin(TPoint& point);
  // GetLabelText of the caption, then OnLabel.
  std::wstring ShownLabelText();
  // The cursor shown now, the designed one kept.
  void ShowCursor(TCursor cursor) { inherited::SetCursor(cursor); }

 private:
  int ZeroHeight();
  // The track's centre and the label's origin with the label shown.
  void LabelLayout(TPoint& center, TPoint& origin);
  void DrawHorizontalLabels(TCanvas* canvas, const std::wstring& text);
  void DrawVerticalLabels(TCanvas* canvas, const std::wstring& text);
  void DrawLabelText(HDC dc, int x, int y, const std::wstring& text);
  void ShowDragHint();

  std::wstring labelCaption_;
  std::wstring labelMin_;
  std::wstring labelMax_;
  TVelmarLabelMode labelMode_ = vlmPos;
  double labelParam_ = 1.0;
  TVelmarLabelOptions labelOptions_{vloVisible};
  TRect labelRect_;
  TCursor cursor_ = crDefault;
};

// The hint window of the program: the system's hint with a one-pixel
// frame drawn over the whole window.
class TVelmarHintWindow : public THintWindow {
  VCL_CLASS(TVelmarHintWindow, THintWindow)
 public:
  using inherited::inherited;

 protected:
  void NCPaint(HDC dc) override;
};
