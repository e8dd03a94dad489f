/*
 * Wraps GDI fonts, pens, brushes and device contexts. A font, pen or brush holds plain values and
 * makes its GDI object only when Handle is asked for it; a setter that affects the object drops it
 * and then calls Changed. The canvas listens to its three tools, puts the context's earlier object
 * back on a change, and selects the new one at the next drawing call that needs it. The context
 * comes from SetHandle or, when none is set, from CreateHandle, and the earlier objects are
 * selected back before it is given up.
 */
#include "vcl/graphics.h"

#include <algorithm>

#include "vcl/bitmap.h"
#include "vcl/exceptions.h"

const TTypeInfo* TTypeInfoOf<TColor>::Get() {
  static const TTypeInfo info{tkInteger, "TColor", {}, nullptr, nullptr};
  return &info;
}

int32_t ColorToRGB(TColor color) {
  // A negative value names a system colour by its low byte: 0xFF00000F gives index 15,
  // COLOR_BTNFACE. Other values are already RGB and pass unchanged.
  if (color.Value < 0) return static_cast<int32_t>(GetSysColor(color.Value & 0xFF));
  return color.Value;
}

// The setters call this last, so a handler already sees the new values.
void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// Fonts.

TFont::TFont() = default;

TFont::~TFont() { FreeHandle(); }

void TFont::FreeHandle() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

// The font object is made on first use and kept until a setter frees it. It belongs to this TFont,
// so a caller must neither delete it nor keep it past a change.
HFONT TFont::Handle() {
  if (!handle_) {
    LOGFONTW font{};
    font.lfHeight = height_;
    font.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = style_.Contains(fsItalic);
    font.lfUnderline = style_.Contains(fsUnderline);
    font.lfStrikeOut = style_.Contains(fsStrikeOut);
    font.lfCharSet = charset_;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = pitch_ == fpFixed ? FIXED_PITCH : pitch_ == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    // Copies at most LF_FACESIZE - 1 characters, 31 of them, and always ends the name with a null.
    lstrcpynW(font.lfFaceName, name_.c_str(), LF_FACESIZE);
    handle_ = CreateFontIndirectW(&font);
  }
  return handle_;
}

void TFont::SetName(const std::wstring& name) {
  if (name.empty() || name == name_) return;
  name_ = name;
  FreeHandle();
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  FreeHandle();
  Changed();
}

int TFont::Size() const { return -MulDiv(height_, 72, PixelsPerInch); }

void TFont::SetSize(int size) { SetHeight(-MulDiv(size, PixelsPerInch, 72)); }

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  // The font object stays, because GDI keeps the text colour in the device context; RequireFont
  // sets it there.
  color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  FreeHandle();
  Changed();
}

void TFont::SetCharset(BYTE charset) {
  if (charset == charset_) return;
  charset_ = charset;
  FreeHandle();
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  FreeHandle();
  Changed();
}

void TFont::AssignLogFont(const LOGFONTW& font) {
  name_ = font.lfFaceName;
  height_ = font.lfHeight;
  TFontStyles style;
  // Weights are reduced to bold or not: 600 becomes normal, and 800 becomes bold, which Handle
  // then asks for as FW_BOLD.
  if (font.lfWeight >= FW_BOLD) style.Include(fsBold);
  if (font.lfItalic) style.Include(fsItalic);
  if (font.lfUnderline) style.Include(fsUnderline);
  if (font.lfStrikeOut) style.Include(fsStrikeOut);
  style_ = style;
  charset_ = font.lfCharSet;
  FreeHandle();
  Changed();
}

void TFont::Assign(TPersistent* source) {
  // Null or an object of another class gives no TFont here and is left to the base class.
  auto* other = dynamic_cast<TFont*>(source);
  if (!other) {
    inherited::Assign(source);
    return;
  }
  if (other == this) return;
  bool same = name_ == other->name_ && height_ == other->height_ && color_ == other->color_ &&
              style_ == other->style_ && charset_ == other->charset_ && pitch_ == other->pitch_;
  // Equal fonts raise no OnChange, so assigning the same values again costs no new font object or
  // repaint.
  if (same) return;
  // The colour is no part of the font object: a change of it alone keeps it.
  bool sameObject = name_ == other->name_ && height_ == other->height_ && style_ == other->style_ &&
                    charset_ == other->charset_ && pitch_ == other->pitch_;
  name_ = other->name_;
  height_ = other->height_;
  color_ = other->color_;
  style_ = other->style_;
  charset_ = other->charset_;
  pitch_ = other->pitch_;
  if (!sameObject) FreeHandle();
  Changed();
}

// Pens.

TPen::~TPen() { FreeHandle(); }

void TPen::FreeHandle() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

HPEN TPen::Handle() {
  if (!handle_) {
    // Indexed by the pen style, so the order must stay that of TPenStyle. GDI draws the dashed and
    // dotted styles only at width 1 or less; wider pens come out solid.
    static const int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    handle_ = CreatePen(kStyles[style_], width_, static_cast<COLORREF>(ColorToRGB(color_)));
  }
  return handle_;
}

void TPen::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  FreeHandle();
  Changed();
}

void TPen::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  FreeHandle();
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style == style_) return;
  style_ = style;
  FreeHandle();
  Changed();
}

void TPen::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TPen*>(source);
  if (!other) {
    inherited::Assign(source);
    return;
  }
  color_ = other->color_;
  width_ = other->width_;
  style_ = other->style_;
  FreeHandle();
  Changed();
}

// Brushes.

TBrush::~TBrush() { FreeHandle(); }

void TBrush::FreeHandle() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

HBRUSH TBrush::Handle() {
  if (!handle_) {
    COLORREF rgb = static_cast<COLORREF>(ColorToRGB(color_));
    switch (style_) {
      case bsSolid:
        handle_ = CreateSolidBrush(rgb);
        break;
      case bsClear:
        // The stock brush is returned without being stored in handle_, so FreeHandle has nothing
        // to delete for a clear brush.
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
      default: {
        // Indexed by the brush style, so the order must follow TBrushStyle; solid and clear are
        // handled above and never read the table.
        static const int kHatches[] = {0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
        handle_ = CreateHatchBrush(kHatches[style_], rgb);
      }
    }
  }
  return handle_;
}

void TBrush::SetColor(TColor color) {
  // Setting a colour makes a clear brush solid, so even the colour it already has must go through
  // while the style is bsClear.
  if (color == color_ && style_ != bsClear) return;
  color_ = color;
  if (style_ == bsClear) style_ = bsSolid;
  FreeHandle();
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == style_) return;
  style_ = style;
  FreeHandle();
  Changed();
}

void TBrush::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TBrush*>(source);
  if (!other) {
    inherited::Assign(source);
    return;
  }
  color_ = other->color_;
  style_ = other->style_;
  FreeHandle();
  Changed();
}

// The canvas.

TCanvas::TCanvas() : font_(TFont::Create()), pen_(TPen::Create()), brush_(TBrush::Create()) {
  // These handlers are how the canvas learns that a selected tool is out of date. With another
  // handler in their place, a changed tool would not be selected again.
  font_->OnChange = MakeMethod<&TCanvas::FontChanged>(this);
  pen_->OnChange = MakeMethod<&TCanvas::PenChanged>(this);
  brush_->OnChange = MakeMethod<&TCanvas::BrushChanged>(this);
}

TCanvas::~TCanvas() {
  // Must come first: it takes the tools out of the context while their objects still exist, before
  // Free deletes them.
  SetHandle(nullptr);
  font_->Free();
  pen_->Free();
  brush_->Free();
}

HDC TCanvas::Handle() {
  // The drawing methods reach the context through here, directly or by a Require method, and may
  // use dc_ afterwards because a missing context has raised an exception.
  if (!dc_) CreateHandle();
  if (!dc_) throw EInvalidOperation("Canvas does not allow drawing");
  return dc_;
}

void TCanvas::SetHandle(HDC dc) {
  if (dc == dc_) return;
  // The earlier objects go back into the old context before it is forgotten; the context itself is
  // not released here.
  Deselect();
  dc_ = dc;
}

void TCanvas::Deselect() {
  if (dc_) {
    if (fontSelected_) SelectObject(dc_, oldFont_);
    if (penSelected_) SelectObject(dc_, oldPen_);
    if (brushSelected_) SelectObject(dc_, oldBrush_);
  }
  // With the flags cleared, the next Require call selects the tools afresh into whatever context
  // is set then.
  fontSelected_ = penSelected_ = brushSelected_ = false;
  oldFont_ = oldPen_ = oldBrush_ = nullptr;
}

// Puts the context's earlier font back; the next RequireFont then selects a handle made from the
// new values.
void TCanvas::FontChanged(TObject*) {
  if (dc_ && fontSelected_) {
    SelectObject(dc_, oldFont_);
    fontSelected_ = false;
  }
}

void TCanvas::PenChanged(TObject*) {
  if (dc_ && penSelected_) {
    SelectObject(dc_, oldPen_);
    penSelected_ = false;
  }
}

void TCanvas::BrushChanged(TObject*) {
  if (dc_ && brushSelected_) {
    SelectObject(dc_, oldBrush_);
    brushSelected_ = false;
  }
}

void TCanvas::RequireFont() {
  HDC dc = Handle();
  if (!fontSelected_) {
    // The object found in the context is kept so that Deselect or FontChanged can restore it.
    oldFont_ = SelectObject(dc, font_->Handle());
    fontSelected_ = true;
  }
  SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(font_->Color())));
}

void TCanvas::RequirePen() {
  HDC dc = Handle();
  if (!penSelected_) {
    oldPen_ = SelectObject(dc, pen_->Handle());
    penSelected_ = true;
  }
}

void TCanvas::RequireBrush() {
  HDC dc = Handle();
  if (!brushSelected_) {
    oldBrush_ = SelectObject(dc, brush_->Handle());
    brushSelected_ = true;
  }
  // Background mode and colour are set on each call since they belong to the context, not the
  // brush. They fill the gaps of dashed pens, hatches and text, which is why line and text methods
  // ask for the brush too.
  if (brush_->Style() == bsClear) {
    SetBkMode(dc, TRANSPARENT);
  } else {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(brush_->Color())));
  }
}

void TCanvas::MoveTo(int x, int y) {
  MoveToEx(Handle(), x, y, nullptr);
  penPos_ = {x, y};
}

void TCanvas::LineTo(int x, int y) {
  RequirePen();
  RequireBrush();
  ::LineTo(dc_, x, y);
  penPos_ = {x, y};
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  // Returns before a context is asked for, so an empty list cannot raise an exception.
  if (points.empty()) return;
  RequirePen();
  RequireBrush();
  std::vector<POINT> list;
  list.reserve(points.size());
  for (const TPoint& p : points) list.push_back({p.X, p.Y});
  ::Polyline(dc_, list.data(), static_cast<int>(list.size()));
}

void TCanvas::FillRect(const TRect& rect) {
  RequireBrush();
  RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  ::FillRect(dc_, &r, brush_->Handle());
}

void TCanvas::FrameRect(const TRect& rect) {
  RequireBrush();
  RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  ::FrameRect(dc_, &r, brush_->Handle());
}

// The pen draws the outline and the brush fills the inside. GDI leaves out the right and bottom
// edges: 0, 0, 10, 10 covers pixels 0 to 9 each way.
void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  RequirePen();
  RequireBrush();
  ::Rectangle(dc_, left, top, right, bottom);
}

// GDI draws this rectangle by XOR, so a second call with the same one removes it.
void TCanvas::DrawFocusRect(const TRect& rect) {
  RequireBrush();
  RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  ::DrawFocusRect(dc_, &r);
}

// A point outside the clipping region gives CLR_INVALID, which becomes -1 here.
TColor TCanvas::Pixels(int x, int y) { return static_cast<int32_t>(GetPixel(Handle(), x, y)); }

void TCanvas::SetPixel(int x, int y, TColor color) {
  ::SetPixel(Handle(), x, y, static_cast<COLORREF>(ColorToRGB(color)));
}

void TCanvas::TextOut(int x, int y, const std::wstring& text) {
  RequireFont();
  RequireBrush();
  ExtTextOutW(dc_, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  penPos_ = {x + TextWidth(text), y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::wstring& text) {
  RequireFont();
  RequireBrush();
  RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  // Text is cut at the rectangle in either case; the rectangle is filled with the brush colour
  // first unless the brush is clear.
  UINT options = ETO_CLIPPED | (brush_->Style() != bsClear ? ETO_OPAQUE : 0);
  ExtTextOutW(dc_, x, y, options, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
}

int TCanvas::DrawText(const std::wstring& text, TRect& rect, UINT flags) {
  RequireFont();
  RequireBrush();
  RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  int height = ::DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r, flags);
  // With DT_CALCRECT, GDI only measures and draws nothing, and the caller's rectangle takes the
  // measured size. Without it, the rectangle is left unchanged.
  if (flags & DT_CALCRECT) rect = {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
  return height;
}

TSize TCanvas::TextExtent(const std::wstring& text) {
  RequireFont();
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
  return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

TEXTMETRICW TCanvas::TextMetrics() {
  RequireFont();
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  return metrics;
}

void TCanvas::Draw(int x, int y, TBitmap* bitmap) {
  if (!bitmap || bitmap->Empty()) return;
  // The target has the picture's own size, so nothing is scaled: a 32 x 16 picture at 10, 20 goes
  // to {10, 20, 42, 36}.
  StretchDraw(Bounds(x, y, bitmap->Width(), bitmap->Height()), bitmap);
}

void TCanvas::StretchDraw(const TRect& rect, TBitmap* bitmap) {
  if (!bitmap || bitmap->Empty()) return;
  // A picture is in one context at a time: its own canvas lets it go.
  bitmap->ReleaseCanvasHandle();
  HDC dc = Handle();
  // The picture is drawn from its own canvas: a bitmap is selected into
  // one context at a time.
  HDC source = bitmap->Canvas()->Handle();
  // When shrinking, this mode drops surplus rows and columns instead of combining them, which
  // keeps the picture's own colours.
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, bitmap->Width(), bitmap->Height(),
             SRCCOPY);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
  HDC dc = Handle();
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, dest.Left, dest.Top, dest.Width(), dest.Height(), source->Handle(), sourceRect.Left, sourceRect.Top,
             sourceRect.Width(), sourceRect.Height(), SRCCOPY);
}

TRect TCanvas::ClipRect() {
  // Starts as zeros, so a failed call gives an empty rectangle.
  RECT r{};
  GetClipBox(Handle(), &r);
  return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
}
