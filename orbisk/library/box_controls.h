// The two bases of the library's self-painted colour controls: one
// without a window and one with a window that takes the focus. Both paint
// any clip rectangle through PaintRect, usually into a 32-bit off-screen
// bitmap (TVelmarPaintBuffer) that is copied to the screen at the end,
// and frame themselves in one of four looks.
#pragma once

#include <cstdint>
#include <vector>

#include "orbisk/library/box_painting.h"
#include "orbisk/library/color_filters.h"
#include "vcl/bitmap.h"
#include "vcl/controls.h"

// A small picture of the program's resources as pixels (blue in the low
// byte), row by row from the top.
struct TVelmarPixelImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
  bool Empty() const { return Pixels.empty(); }
};
// Empty when the resource is missing.
TVelmarPixelImage LoadPixelImage(const wchar_t* resourceName);

// A 32-bit off-screen bitmap over an area of a control, addressed in the
// control's client coordinates.
class TVelmarPaintBuffer {
 public:
  explicit TVelmarPaintBuffer(const TRect& area);
  TVelmarPaintBuffer(const TVelmarPaintBuffer&) = delete;
  TVelmarPaintBuffer& operator=(const TVelmarPaintBuffer&) = delete;

  const TRect& Area() const { return area_; }
  // The pixel at a client point inside the area.
  uint32_t& At(int x, int y);
  void Fill(const TRect& rect, const TVelmarColorFilter* filter, int opacity, uint32_t pixel);
  void Frame(const TRect& rect, TColor background, TColor frameColor, TVelmarBoxControlLook look);
  void Blend(int x, int y, int weight, TColor color);
  void VerticalLine(int x, int y1, int y2, uint32_t pixel);
  void HorizontalLine(int x1, int x2, int y, uint32_t pixel);
  // An image with its top-left at (left, top): leaving out the colour of
  // its top-left pixel; ANDed (black where the image is black); ORed
  // inverted (white where the image is black).
  void DrawTransparent(const TVelmarPixelImage& image, int left, int top);
  void DrawAnd(const TVelmarPixelImage& image, int left, int top);
  void DrawOrInverted(const TVelmarPixelImage& image, int left, int top);
  // A canvas on the bitmap whose coordinates are the control's; the
  // pixels are safe to touch again after Flush.
  TCanvas* Canvas();
  void Flush();
  // Copies the bitmap to its place on the target canvas.
  void CopyTo(TCanvas* target);

 private:
  uint8_t* Buffer() { return reinterpret_cast<uint8_t*>(bitmap_.Pixels()); }
  int Pitch() const { return area_.Width() * 4; }
  TRect Local(const TRect& rect) const;
  bool Inside(int x, int y) const {
    return x >= area_.Left && x < area_.Right && y >= area_.Top && y < area_.Bottom;
  }

  TRect area_;
  TBitmap bitmap_;
  bool canvasMoved_ = false;
};

TRect IntersectRects(const TRect& a, const TRect& b);

// The colour of a control's parent, the button face without one.
TColor ParentBackground(const TControl* control);

// What both box controls add to their toolkit base: the look, the mouse
// enter and leave events, painting through PaintRect and the forwards to
// the pixel routines.
template <class Base>
class TVelmarBoxControlOf : public Base {
 public:
  explicit TVelmarBoxControlOf(TComponent* owner) : Base(owner) { this->ControlStyle.Include(csOpaque); }

  TVelmarBoxControlLook Look() const { return look_; }
  void SetLook(TVelmarBoxControlLook look) {
    if (look == look_) return;
    look_ = look;
    this->Invalidate();
  }
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  // Mouse enter and leave reach DoMouseEnter and DoMouseLeave before the
  // toolkit's own handling.
  void WndProc(TMessage& message) override {
    if (message.Msg == CM_MOUSEENTER) DoMouseEnter();
    if (message.Msg == CM_MOUSELEAVE) DoMouseLeave();
    Base::WndProc(message);
  }

 protected:
  void Paint() override { PaintRect(this->Canvas()->ClipRect()); }
  virtual void DoMouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
  }
  virtual void DoMouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
  }
  virtual void PaintRect(const TRect& clip) = 0;

  void FillBox(TVelmarPaintBuffer& buffer, const TRect& rect, const TVelmarColorFilter* filter, int opacity,
               uint32_t pixel) {
    buffer.Fill(rect, filter, opacity, pixel);
  }
  // Rounded corners soften toward the parent's colour.
  void DrawBoxFrame(TVelmarPaintBuffer& buffer, const TRect& rect, TColor frameColor) {
    buffer.Frame(rect, ParentBackground(this), frameColor, look_);
  }
  void DrawVerticalLine(TVelmarPaintBuffer& buffer, int x, int y1, int y2, uint32_t pixel) {
    buffer.VerticalLine(x, y1, y2, pixel);
  }

 private:
  TVelmarBoxControlLook look_ = vclRoundedRect;
};

// The windowless box control.
class TVelmarCustomBoxControl : public TVelmarBoxControlOf<TGraphicControl> {
  VCL_CLASS(TVelmarCustomBoxControl, TGraphicControl)
 public:
  using TVelmarBoxControlOf::TVelmarBoxControlOf;

 protected:
  // Sets the cursor and has the parent show it at once.
  void SetCursorNow(TCursor cursor);
};

// The box control with a window, a tab stop.
class TVelmarCustomBoxWinControl : public TVelmarBoxControlOf<TCustomControl> {
  VCL_CLASS(TVelmarCustomBoxWinControl, TCustomControl)
 public:
  explicit TVelmarCustomBoxWinControl(TComponent* owner);
  void WndProc(TMessage& message) override;
};

// The pixel colour (blue in the low byte) of a display colour, system
// colours resolved.
uint32_t DisplayToPixel(TColor color);
