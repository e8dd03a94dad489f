/*
 * Draws wizard headers with painters that many headers can share. Paint passes a control on to
 * PaintHeader when it is a header; PaintHeader has DrawHeaderImage build background, caption and
 * comment in a temporary bitmap and copies the result to the screen canvas in one step. The
 * painter holds the look (fonts, colours, style, picture), while the header holds its texts and
 * options. A change to the painter is announced through Changed, and a change to a header
 * invalidates that header alone.
 */
#include "orbisk/library/headers.h"

#include "orbisk/library/display_settings.h"

namespace {

// Below this depth a gradient is painted solid.
constexpr int kGradientDepth = 15;

}  // namespace

// TVelmarCustomHeaderPainter

void TVelmarCustomHeaderPainter::Paint(TVelmarPainterControl* control, TCanvas* canvas) {
  if (auto* header = dynamic_cast<TVelmarHeader*>(control)) PaintHeader(header, canvas);
}

bool TVelmarCustomHeaderPainter::CanPaint(TVelmarPainterControl* control) {
  return dynamic_cast<TVelmarHeader*>(control) != nullptr;
}

// TVelmarHeaderPainter

int32_t HeaderGradientColor(int32_t background, int32_t gradient, int x, int width) {
  // Guards the division below.
  if (width <= 0) return background;
  int32_t color = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int b = (background >> shift) & 0xFF;
    const int g = (gradient >> shift) & 0xFF;
    // Signed, so a channel can fall as well as rise: from 200 to 100 at x 30 of 121 the step is
    // -3000 / 121, truncated to -24, which gives 176. At x 0 the result is the background byte
    // itself.
    const int value = b + (g - b) * x / width;
    // Shifted as unsigned, because the top byte would otherwise be moved into the sign bit.
    color |= static_cast<int32_t>(static_cast<uint32_t>(value & 0xFF) << shift);
  }
  return color;
}

TVelmarHeaderPainter::TVelmarHeaderPainter(TComponent* owner)
    : TVelmarCustomHeaderPainter(owner),
      captionFont_(TFont::Create()),
      commentFont_(TFont::Create()),
      linkFont_(TFont::Create()),
      bitmap_(TBitmap::Create()) {
  captionFont_->SetColor(clCaptionText);
  captionFont_->SetStyle({fsBold});
  commentFont_->SetColor(clBtnText);
  linkFont_->SetColor(clBtnText);
  linkFont_->SetStyle({fsUnderline});
  // Connected after the initial colours and styles are set, so the set-up above does not run
  // FontChanged. Later edits to a font, including those made straight through the getters, reach
  // Changed this way; SetCaptionFont and SetCommentFont make no call of their own.
  captionFont_->OnChange = MakeMethod<&TVelmarHeaderPainter::FontChanged>(this);
  commentFont_->OnChange = MakeMethod<&TVelmarHeaderPainter::FontChanged>(this);
  linkFont_->OnChange = MakeMethod<&TVelmarHeaderPainter::FontChanged>(this);
}

TVelmarHeaderPainter::~TVelmarHeaderPainter() {
  FreeAndNil(bitmap_);
  FreeAndNil(linkFont_);
  FreeAndNil(commentFont_);
  FreeAndNil(captionFont_);
}

void TVelmarHeaderPainter::FontChanged(TObject* sender) {
  (void)sender;
  Changed();
}

void TVelmarHeaderPainter::SetStyle(TVelmarHeaderStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TVelmarHeaderPainter::SetBackgroundColor(TColor color) {
  if (color == backgroundColor_) return;
  backgroundColor_ = color;
  Changed();
}

void TVelmarHeaderPainter::SetGradientColor(TColor color) {
  if (color == gradientColor_) return;
  gradientColor_ = color;
  Changed();
}

void TVelmarHeaderPainter::SetBitmap(TBitmap* bitmap) {
  // Copied into the painter's own bitmap, so the caller keeps ownership of the one passed in.
  // Unlike the other setters this one reports a change every time, without comparing.
  bitmap_->Assign(bitmap);
  Changed();
}

void TVelmarHeaderPainter::SetIndent(int indent) {
  if (indent == indent_) return;
  indent_ = indent;
  Changed();
}

void TVelmarHeaderPainter::DrawHeaderImage(TCanvas* canvas, int width, int height, const TRect& clip,
                                           int bitsPerPixel, const std::wstring& caption,
                                           const std::wstring& comment, bool link) {
  const bool deep = bitsPerPixel >= kGradientDepth;
  TBrush* brush = canvas->Brush();
  brush->SetStyle(bsSolid);
  auto fillBackground = [&] {
    brush->SetColor(backgroundColor_);
    canvas->FillRect(clip);
  };
  if (style_ == hsGradientHorz && deep) {
    const int32_t background = ColorToRGB(backgroundColor_);
    const int32_t gradient = ColorToRGB(gradientColor_);
    // Strips start at multiples of 4 whatever the clip, so a partial repaint gives the same
    // colours as a full one: a clip starting at 10 begins with the strip at 8.
    for (int x = clip.Left - clip.Left % 4; x < clip.Right; x += 4) {
      brush->SetColor(TColor(HeaderGradientColor(background, gradient, x, width)));
      canvas->FillRect({x, clip.Top, x + 4, clip.Bottom});
    }
  } else if (style_ == hsBitmap) {
    // The picture is drawn unscaled from the top left corner, so the background has to cover what
    // a smaller or empty one leaves bare.
    if (bitmap_->Width() < width || bitmap_->Height() < height) fillBackground();
    if (!bitmap_->Empty()) canvas->Draw(0, 0, bitmap_);
  } else {
    fillBackground();
  }

  // Keeps the text from painting a box over the background.
  brush->SetStyle(bsClear);
  canvas->Font()->Assign(captionFont_);
  const TSize captionSize = canvas->TextExtent(caption);
  canvas->TextRect(clip, indent_, (height - captionSize.cy) / 2, caption);

  canvas->Font()->Assign(link ? linkFont_ : commentFont_);
  // Without enough colours for a gradient, comment and link give up their own colour and share the
  // caption's.
  if (!deep) canvas->Font()->SetColor(captionFont_->Color());
  const TSize commentSize = canvas->TextExtent(comment);
  // The comment is right-aligned but confined to the space that starts 2 pixels after the caption,
  // so one that is too long loses its beginning instead of covering the caption.
  const TRect room{indent_ + captionSize.cx + 2, clip.Top, clip.Right, clip.Bottom};
  if (room.Right > room.Left) canvas->TextRect(room, width - commentSize.cx - indent_, (height - commentSize.cy) / 2, comment);
}

void TVelmarHeaderPainter::PaintHeader(TVelmarHeader* header, TCanvas* canvas) {
  const int width = header->Width();
  const int height = header->Height();
  if (width <= 0 || height <= 0) return;
  // Only this part of the picture gets drawn although all of it is copied back; the canvas's own
  // clipping holds back the rest.
  TRect clip = canvas->ClipRect();
  if (clip.Empty()) clip = {0, 0, width, height};
  TObjectPtr<TBitmap> image(TBitmap::Create());
  image->SetSize(width, height);
  image->Canvas()->Font()->Assign(header->Font());
  DrawHeaderImage(image->Canvas(), width, height, clip, DisplaySettingsMaster()->BitsPerPixel(), header->Caption(),
                  header->Comment(), header->Options().Contains(hoLink));
  // From the picture's own canvas, which holds the picture.
  canvas->CopyRect({0, 0, width, height}, image->Canvas(), {0, 0, width, height});
}

// TVelmarHeader

TVelmarHeader::TVelmarHeader(TComponent* owner) : TVelmarPainterControl(owner) {
  ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  StoreBounds(0, 0, 121, 25);
}

TVelmarCustomPainter* TVelmarHeader::DefaultPainter() const { return DefaultHeaderPainter(); }

void TVelmarHeader::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  // Without this style the header also paints beneath its child controls, so a child that leaves
  // its background unpainted shows the header behind it.
  params.Style &= ~WS_CLIPCHILDREN;
}

void TVelmarHeader::SetComment(const std::wstring& comment) {
  if (comment == comment_) return;
  comment_ = comment;
  Invalidate();
}

void TVelmarHeader::SetOptions(TVelmarHeaderOptions options) {
  if (options == options_) return;
  options_ = options;
  Invalidate();
}

void TVelmarHeader::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_ERASEBKGND:
      // Claims the erasing as done: the painter covers the area itself, and a separate erase would
      // flicker.
      message.Result = 1;
      return;
    case CM_TEXTCHANGED:
      Invalidate();
      return;
  }
  inherited::WndProc(message);
}

TVelmarHeaderPainter* DefaultHeaderPainter() {
  // Created on the first call and kept until the program ends; it has no owner, so callers must
  // not free it.
  static TObjectPtr<TVelmarHeaderPainter> painter(TVelmarHeaderPainter::Create(nullptr));
  return painter.get();
}
