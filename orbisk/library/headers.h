// The header: the painted title bar of a wizard page, a bold caption on the
// left and a comment on the right over a solid, gradient or bitmap
// background, drawn by a header painter that many headers share.
#pragma once

#include <string>

#include "orbisk/library/painters.h"
#include "vcl/bitmap.h"

VCL_ENUM(TVelmarHeaderStyle, hsSolid, hsGradientHorz, hsBitmap);
VCL_ENUM(TVelmarHeaderOption, hoLink);
using TVelmarHeaderOptions = TSet<TVelmarHeaderOption>;

class TVelmarHeader;

class TVelmarCustomHeaderPainter : public TVelmarCustomPainter {
  VCL_CLASS(TVelmarCustomHeaderPainter, TVelmarCustomPainter)
 public:
  using inherited::inherited;
  // Headers only.
  void Paint(TVelmarPainterControl* control, TCanvas* canvas) override;
  bool CanPaint(TVelmarPainterControl* control) override;
  virtual void PaintHeader(TVelmarHeader* header, TCanvas* canvas) {
    (void)header;
    (void)canvas;
  }
};

// The colour of the gradient strip at X of a header Width wide: each byte
// of the two RGB values runs from Background to Gradient (signed
// arithmetic, truncated, wrapping within the byte).
int32_t HeaderGradientColor(int32_t background, int32_t gradient, int x, int width);

class TVelmarHeaderPainter : public TVelmarCustomHeaderPainter {
  VCL_CLASS(TVelmarHeaderPainter, TVelmarCustomHeaderPainter)
 public:
  explicit TVelmarHeaderPainter(TComponent* owner);
  ~TVelmarHeaderPainter() override;

  TFont* CaptionFont() const { return captionFont_; }
  void SetCaptionFont(TFont* font) { captionFont_->Assign(font); }
  TFont* CommentFont() const { return commentFont_; }
  void SetCommentFont(TFont* font) { commentFont_->Assign(font); }
  // The comment's look when the header shows it as a link.
  TFont* LinkFont() const { return linkFont_; }
  TVelmarHeaderStyle Style() const { return style_; }
  void SetStyle(TVelmarHeaderStyle style);
  TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor color);
  TColor GradientColor() const { return gradientColor_; }
  void SetGradientColor(TColor color);
  TBitmap* Bitmap() const { return bitmap_; }
  // Copies the picture; nothing empties it.
  void SetBitmap(TBitmap* bitmap);
  int Indent() const { return indent_; }
  void SetIndent(int indent);

  // Into an off-screen picture of the header's size, then onto Canvas;
  // nothing for a header without width or height.
  void PaintHeader(TVelmarHeader* header, TCanvas* canvas) override;
  // The picture of a header Width x Height with these texts, the part
  // inside Clip drawn for a display of BitsPerPixel.
  void DrawHeaderImage(TCanvas* canvas, int width, int height, const TRect& clip, int bitsPerPixel,
                       const std::wstring& caption, const std::wstring& comment, bool link);

  static void DeclareProperties(TPropertyBuilder<TVelmarHeaderPainter>& p) {
    p.Property("BackgroundColor", &TVelmarHeaderPainter::BackgroundColor, &TVelmarHeaderPainter::SetBackgroundColor);
    p.Property("Bitmap", &TVelmarHeaderPainter::Bitmap, &TVelmarHeaderPainter::SetBitmap);
    p.Property("CaptionFont", &TVelmarHeaderPainter::CaptionFont, &TVelmarHeaderPainter::SetCaptionFont);
    p.Property("CommentFont", &TVelmarHeaderPainter::CommentFont, &TVelmarHeaderPainter::SetCommentFont);
    p.Property("GradientColor", &TVelmarHeaderPainter::GradientColor, &TVelmarHeaderPainter::SetGradientColor);
    p.Property("Indent", &TVelmarHeaderPainter::Indent, &TVelmarHeaderPainter::SetIndent);
    p.Property("Style", &TVelmarHeaderPainter::Style, &TVelmarHeaderPainter::SetStyle);
  }

 private:
  void FontChanged(TObject* sender);

  TFont* captionFont_;
  TFont* commentFont_;
  TFont* linkFont_;
  TVelmarHeaderStyle style_ = hsGradientHorz;
  TColor backgroundColor_ = clActiveCaption;
  TColor gradientColor_ = clBtnFace;
  TBitmap* bitmap_;
  int indent_ = 4;
};

class TVelmarHeader : public TVelmarPainterControl {
  VCL_CLASS(TVelmarHeader, TVelmarPainterControl)
 public:
  // 121 x 25, not opaque.
  explicit TVelmarHeader(TComponent* owner);

  const std::wstring& Comment() const { return comment_; }
  void SetComment(const std::wstring& comment);
  TVelmarHeaderOptions Options() const { return options_; }
  void SetOptions(TVelmarHeaderOptions options);
  TVelmarCustomPainter* DefaultPainter() const override;

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarHeader>& p) {
    p.Property("Comment", &TVelmarHeader::Comment, &TVelmarHeader::SetComment);
    p.Property("Options", &TVelmarHeader::Options, &TVelmarHeader::SetOptions).Default(TVelmarHeaderOptions{});
  }

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  std::wstring comment_;
  TVelmarHeaderOptions options_;
};

// The painter of every header without one of its own.
TVelmarHeaderPainter* DefaultHeaderPainter();
