/*
 * Scales a picture into a private bitmap and paints that bitmap centred in the control. SetGraphic
 * takes the target size from ThumbnailTargetSize and lets PlanThumbnail decide whether to draw
 * larger first and reduce with the box filter. PaintImage fits the private bitmap into the client
 * area again and records the result in imageRect_, which the hit test and the coordinate
 * conversions read. Those methods therefore describe the last paint, not settings changed since
 * then.
 */
#include "orbisk/library/thumbnails.h"

#include <windows.h>

#include <algorithm>

#include "orbisk/library/resample_utils.h"

// With a 105 x 105 client area, no padding and a border, 103 x 103 remain. A 400 x 200 picture
// with vtoConstrainRatio then gets 200 * 103 / 400 = 51 rows and is shown at 103 x 51. Without
// that option it is stretched over the whole 103 x 103.
TSize ThumbnailTargetSize(int clientWidth, int clientHeight, int padding, TVelmarThumbnailBorder border,
                          TVelmarThumbnailOptions options, int width, int height) {
  int frame = border != vtbNone ? 2 : 0;
  int aw = clientWidth - 2 * padding - frame;
  int ah = clientHeight - 2 * padding - frame;
  TSize target{aw, ah};
  if (width <= 0 || height <= 0) {
    // no picture: the whole area
  } else if (!options.Contains(vtoEnlargeSmall) && aw >= width && ah >= height) {
    target = {width, height};
  } else if (options.Contains(vtoConstrainRatio)) {
    // The full width is tried first, with a 64-bit product so that large pictures don't overflow.
    // When the height would not stay below the area, the height decides instead: 200 x 400 in 103
    // x 103 would need 206 rows, so it becomes 51 x 103.
    int scaledHeight = static_cast<int>(static_cast<int64_t>(height) * aw / width);
    if (scaledHeight < ah) {
      target = {aw, scaledHeight};
    } else {
      target = {static_cast<int>(static_cast<int64_t>(width) * ah / height), ah};
    }
  }
  // Padding can eat up a small area, and the integer division can give 0 for a very flat picture,
  // so both sides are raised to 1.
  target.cx = std::max(target.cx, 1);
  target.cy = std::max(target.cy, 1);
  return target;
}

// Drawing larger pays only when the picture shrinks in at least one direction; otherwise Factor
// stays 1. A 103 x 51 target at vtqResampling4x is drawn at 412 x 204.
TThumbnailPlan PlanThumbnail(TVelmarThumbnailQuality quality, TSize target, int width, int height) {
  TThumbnailPlan plan;
  plan.Target = target;
  plan.Drawn = target;
  int factor = quality == vtqResampling2x ? 2 : quality == vtqResampling4x ? 4 : 1;
  if (factor > 1 && (width > target.cx || height > target.cy)) {
    plan.Factor = factor;
    plan.Drawn = {target.cx * factor, target.cy * factor};
  }
  return plan;
}

int JpegScaleDenominator(int pictureWidth, int pictureHeight, int destWidth, int destHeight) {
  if (destWidth <= 0 || destHeight <= 0) return 1;
  // The smaller of the two ratios counts, so the decoded picture still covers the destination both
  // ways. For 1600 x 1200 into 300 x 300 the ratios are 5 and 4, and scale 4 decodes to 400 x 300.
  int c = std::min(pictureWidth / destWidth, pictureHeight / destHeight);
  if (c > 7) return 8;
  if (c > 3) return 4;
  if (c > 1) return 2;
  return 1;
}

TVelmarThumbnail::TVelmarThumbnail(TComponent* owner) : TCustomControl(owner), bitmap_(TBitmap::Create()) {
  ControlStyle.Include(csOpaque);
  StoreBounds(0, 0, 105, 105);
}

TVelmarThumbnail::~TVelmarThumbnail() { bitmap_->Free(); }

void TVelmarThumbnail::SetGraphic(TBitmap* picture) {
  if (!picture || picture->Empty() || picture->Width() <= 0 || picture->Height() <= 0) {
    pictureWidth_ = 0;
    pictureHeight_ = 0;
    bitmap_->SetHandle(nullptr);
    Invalidate();
    return;
  }
  pictureWidth_ = picture->Width();
  pictureHeight_ = picture->Height();
  TSize target = ThumbnailTargetSize(ClientWidth(), ClientHeight(), padding_, border_, options_, pictureWidth_,
                                     pictureHeight_);
  TThumbnailPlan plan = PlanThumbnail(quality_, target, pictureWidth_, pictureHeight_);
  // The oversized drawing lives only for this call; bitmap_ gets the target size first and
  // receives the reduced result.
  if (plan.Factor > 1) {
    bitmap_->SetSize(target.cx, target.cy);
    TObjectPtr<TBitmap> drawn(TBitmap::Create());
    drawn->SetSize(plan.Drawn.cx, plan.Drawn.cy);
    DrawPicture(drawn->Canvas(), {0, 0, plan.Drawn.cx, plan.Drawn.cy}, picture);
    BoxReduceBitmap(plan.Factor, bitmap_, drawn.get());
  } else {
    if (options_.Contains(vtoAllowDeviceFormat)) {
      HDC screen = GetDC(nullptr);
      HBITMAP device = CreateCompatibleBitmap(screen, target.cx, target.cy);
      ReleaseDC(nullptr, screen);
      bitmap_->SetHandle(device);
    } else {
      bitmap_->SetSize(target.cx, target.cy);
    }
    // Filled before drawing, so pixels the picture leaves untouched show the control's colour.
    bitmap_->Canvas()->Brush()->SetColor(Color());
    bitmap_->Canvas()->FillRect({0, 0, target.cx, target.cy});
    DrawPicture(bitmap_->Canvas(), {0, 0, target.cx, target.cy}, picture);
  }
  Invalidate();
}

void TVelmarThumbnail::DrawPicture(TCanvas* canvas, const TRect& rect, TBitmap* picture) {
  canvas->StretchDraw(rect, picture);
}

// As in the other setters, a change only repaints. The private bitmap keeps the form it got in the
// last SetGraphic.
void TVelmarThumbnail::SetOptions(TVelmarThumbnailOptions options) {
  if (options == options_) return;
  options_ = options;
  Invalidate();
}

void TVelmarThumbnail::SetQuality(TVelmarThumbnailQuality quality) {
  if (quality == quality_) return;
  quality_ = quality;
  Invalidate();
}

void TVelmarThumbnail::SetBorder(TVelmarThumbnailBorder border) {
  if (border == border_) return;
  border_ = border;
  Invalidate();
}

void TVelmarThumbnail::SetPadding(int padding) {
  // Clamped before the comparison, so 50 on a control already at 10 causes no repaint.
  padding = std::clamp(padding, 0, 10);
  if (padding == padding_) return;
  padding_ = padding;
  Invalidate();
}

// Options, quality, border and padding stay those of this control.
void TVelmarThumbnail::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TVelmarThumbnail*>(source)) {
    bitmap_->Assign(other->bitmap_);
    pictureWidth_ = other->pictureWidth_;
    pictureHeight_ = other->pictureHeight_;
    Invalidate();
    return;
  }
  inherited::Assign(source);
}

bool TVelmarThumbnail::IsInImage(int x, int y) const { return HasPicture() && imageRect_.Contains({x, y}); }

void TVelmarThumbnail::ClientToImage(int x, int y, TPoint& point) const {
  if (!HasPicture() || imageRect_.Width() <= 0 || imageRect_.Height() <= 0) {
    point = {0, 0};
    return;
  }
  // Scales to the size of the original picture, not of the private bitmap. With 400 picture
  // columns shown in 100, the last column 99 gives 100 * 400 / 100 = 400, which the clamp below
  // brings back to 399.
  int px = (x - imageRect_.Left + 1) * pictureWidth_ / imageRect_.Width();
  int py = (y - imageRect_.Top + 1) * pictureHeight_ / imageRect_.Height();
  point = {std::clamp(px, 0, pictureWidth_ - 1), std::clamp(py, 0, pictureHeight_ - 1)};
}

void TVelmarThumbnail::ImageToClient(int x, int y, TPoint& point) const {
  if (!HasPicture()) {
    point = {0, 0};
    return;
  }
  // HasPicture guarantees nonzero divisors here. The result is not clamped, so a point outside the
  // picture lands outside imageRect_.
  point = {imageRect_.Left + x * imageRect_.Width() / pictureWidth_,
           imageRect_.Top + y * imageRect_.Height() / pictureHeight_};
}

void TVelmarThumbnail::PaintImage() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  TRect client = ClientRect();
  if (!HasPicture()) {
    canvas->FillRect(client);
    imageRect_ = {};
    return;
  }
  // Measured from the private bitmap, so one built for the current size is drawn unscaled, while a
  // control that has shrunk since then scales it down.
  TSize target = ThumbnailTargetSize(client.Width(), client.Height(), padding_, border_, options_,
                                     bitmap_->Width(), bitmap_->Height());
  imageRect_ = Bounds((client.Width() - target.cx) / 2, (client.Height() - target.cy) / 2, target.cx, target.cy);
  // The area around the picture (and its frame).
  HDC dc = canvas->Handle();
  int saved = SaveDC(dc);
  int gap = border_ != vtbNone ? 1 : 0;
  // The picture's place is cut out of the clip region, so the background fill doesn't flash
  // through it. The saved state brings the clipping back before the frame and the picture are
  // drawn.
  ExcludeClipRect(dc, imageRect_.Left - gap, imageRect_.Top - gap, imageRect_.Right + gap, imageRect_.Bottom + gap);
  canvas->FillRect(client);
  RestoreDC(dc, saved);
  if (border_ != vtbNone) {
    // A clear brush makes Rectangle draw only the outline and leave the inside alone.
    canvas->Brush()->SetStyle(bsClear);
    TRect frame = border_ == vtbImage ? TRect{imageRect_.Left - 1, imageRect_.Top - 1, imageRect_.Right + 1,
                                              imageRect_.Bottom + 1}
                                      : client;
    canvas->Rectangle(frame);
    canvas->Brush()->SetStyle(bsSolid);
  }
  canvas->StretchDraw(imageRect_, bitmap_);
}

void TVelmarThumbnail::Paint() {
  PaintImage();
  if (OnPaint) OnPaint(this);
}

void TVelmarThumbnail::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    // Reports the background as erased; PaintImage fills it itself, and erasing first would
    // flicker.
    message.Result = 1;
    return;
  }
  inherited::WndProc(message);
}
