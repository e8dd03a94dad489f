// The thumbnail: a control showing a picture scaled into its client area,
// optionally framed, from a private 32-bit copy of the scaled picture. The
// better qualities draw the picture at two or four times the shown size
// first and reduce it with the box filter.
#pragma once

#include <string>

#include "vcl/bitmap.h"
#include "vcl/controls.h"

VCL_ENUM(TVelmarThumbnailOption, vtoConstrainRatio, vtoEnlargeSmall, vtoAllowDeviceFormat);
using TVelmarThumbnailOptions = TSet<TVelmarThumbnailOption>;
VCL_ENUM(TVelmarThumbnailQuality, vtqNearestPixel, vtqResampling2x, vtqResampling4x);
VCL_ENUM(TVelmarThumbnailBorder, vtbNone, vtbImage, vtbControl);

// The size a picture of Width x Height is shown at in a client area of
// ClientWidth x ClientHeight: the area less twice the padding and, with a
// border, two more pixels; a picture that fits keeps its size unless
// enlarging is asked; otherwise it fills the area, keeping its proportions
// with vtoConstrainRatio. Each side at least 1.
TSize ThumbnailTargetSize(int clientWidth, int clientHeight, int padding, TVelmarThumbnailBorder border,
                          TVelmarThumbnailOptions options, int width, int height);

// How a picture reaches the private bitmap: drawn at Drawn (Factor times
// Target when it is reduced afterwards, else Target itself).
struct TThumbnailPlan {
  TSize Target;
  TSize Drawn;
  int Factor = 1;
};
TThumbnailPlan PlanThumbnail(TVelmarThumbnailQuality quality, TSize target, int width, int height);

// The decoding scale of a JPEG picture drawn into a destination: 8, 4, 2
// or 1 (one eighth, a quarter, half, full size) by how many times the
// destination fits into the picture.
int JpegScaleDenominator(int pictureWidth, int pictureHeight, int destWidth, int destHeight);

using TVelmarThumbnailPaintEvent = TNotifyEvent;

class TVelmarThumbnail : public TCustomControl {
  VCL_CLASS(TVelmarThumbnail, TCustomControl)
 public:
  // 105 x 105, opaque, the background not erased.
  explicit TVelmarThumbnail(TComponent* owner);
  ~TVelmarThumbnail() override;

  // The private bitmap (empty without a picture).
  TBitmap* Graphic() const { return bitmap_; }
  // Builds the private bitmap from the picture at the current size and
  // settings; nullptr, an empty picture or one without width or height
  // shows none.
  void SetGraphic(TBitmap* picture);
  int PictureWidth() const { return pictureWidth_; }
  int PictureHeight() const { return pictureHeight_; }
  // Where the picture was drawn last (empty without one).
  const TRect& ImageRect() const { return imageRect_; }

  TVelmarThumbnailOptions Options() const { return options_; }
  void SetOptions(TVelmarThumbnailOptions options);
  TVelmarThumbnailQuality Quality() const { return quality_; }
  void SetQuality(TVelmarThumbnailQuality quality);
  TVelmarThumbnailBorder Border() const { return border_; }
  void SetBorder(TVelmarThumbnailBorder border);
  // Kept within 0 to 10.
  int Padding() const { return padding_; }
  void SetPadding(int padding);
  // After the picture is painted.
  TNotifyEvent OnPaint;

  // Takes the private bitmap and the picture size of another thumbnail.
  void Assign(TPersistent* source) override;

  virtual void PaintImage();
  virtual bool IsInImage(int x, int y) const;
  virtual void ClientToImage(int x, int y, TPoint& point) const;
  virtual void ImageToClient(int x, int y, TPoint& point) const;

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarThumbnail>& p) {
    p.Property("Border", &TVelmarThumbnail::Border, &TVelmarThumbnail::SetBorder).Default(vtbImage);
    p.Property("Options", &TVelmarThumbnail::Options, &TVelmarThumbnail::SetOptions)
        .Default(TVelmarThumbnailOptions{vtoConstrainRatio});
    p.Property("Padding", &TVelmarThumbnail::Padding, &TVelmarThumbnail::SetPadding).Default(0);
    p.Property("Quality", &TVelmarThumbnail::Quality, &TVelmarThumbnail::SetQuality).Default(vtqNearestPixel);
  }

 protected:
  void Paint() override;
  // Stretches the picture into Rect of Canvas (the platform's picture
  // drawing).
  virtual void DrawPicture(TCanvas* canvas, const TRect& rect, TBitmap* picture);
  bool HasPicture() const { return !bitmap_->Empty() && pictureWidth_ > 0 && pictureHeight_ > 0; }

 private:
  TBitmap* bitmap_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  TRect imageRect_;
  TVelmarThumbnailOptions options_{vtoConstrainRatio};
  TVelmarThumbnailQuality quality_ = vtqNearestPixel;
  TVelmarThumbnailBorder border_ = vtbImage;
  int padding_ = 0;
};
