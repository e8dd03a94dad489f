// Colours, fonts, pens, brushes and the canvas of the class library.
//
// TColor holds red in the low byte (0x00BBGGRR); values with the high bit
// set name system colours. A canvas draws on a device context with its own
// font, pen and brush, which it selects into the context when it needs them
// (a change of one of them is noticed and selects it again).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vcl/geometry.h"
#include "vcl/persistent.h"
#include "vcl/type_info.h"

using TColor = TTypedNumber<int32_t, struct TColorTag>;

template <>
struct TTypeInfoOf<TColor> {
  static const TTypeInfo* Get();
};

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: the flag in the top byte and the system's colour index.
constexpr TColor clSystemColor = static_cast<int32_t>(0xFF000000u);
constexpr TColor clMenu = clSystemColor | COLOR_MENU;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clMenuText = clSystemColor | COLOR_MENUTEXT;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr TColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor clInfoText = clSystemColor | COLOR_INFOTEXT;
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;
constexpr TColor clHotLight = clSystemColor | COLOR_HOTLIGHT;
constexpr TColor clActiveCaption = clSystemColor | COLOR_ACTIVECAPTION;
constexpr TColor clCaptionText = clSystemColor | COLOR_CAPTIONTEXT;

// The RGB value of a colour: a system colour becomes its current value,
// any other colour stays as it is.
int32_t ColorToRGB(TColor color);

// Fonts, pens and brushes announce every change through OnChange.
class TGraphicsObject : public TPersistent {
  VCL_CLASS(TGraphicsObject, TPersistent)
 public:
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

VCL_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
using TFontStyles = TSet<TFontStyle>;
VCL_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed);

class TFont : public TGraphicsObject {
  VCL_CLASS(TFont, TGraphicsObject)
 public:
  // The library's default font: "MS Sans Serif", 8 points (height -11),
  // window-text colour, default character set.
  TFont();
  ~TFont() override;

  // The font object, made on first use and again after a change.
  HFONT Handle();
  const std::wstring& Name() const { return name_; }
  void SetName(const std::wstring& name);
  // Height in pixels (negative: character height without internal leading).
  int Height() const { return height_; }
  void SetHeight(int height);
  // Size in points at PixelsPerInch.
  int Size() const;
  void SetSize(int size);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  BYTE Charset() const { return charset_; }
  void SetCharset(BYTE charset);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);
  int PixelsPerInch = 96;

  // Takes name, height, style and character set of a logical font.
  void AssignLogFont(const LOGFONTW& font);
  void Assign(TPersistent* source) override;

  static void DeclareProperties(TPropertyBuilder<TFont>& p) {
    p.Property("Charset", &TFont::Charset, &TFont::SetCharset);
    p.Property("Color", &TFont::Color, &TFont::SetColor);
    p.Property("Height", &TFont::Height, &TFont::SetHeight);
    p.Property("Name", &TFont::Name, &TFont::SetName);
    p.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
    p.Property("Style", &TFont::Style, &TFont::SetStyle).Default(TFontStyles{});
  }

 private:
  void FreeHandle();

  std::wstring name_ = L"MS Sans Serif";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_;
  BYTE charset_ = DEFAULT_CHARSET;
  TFontPitch pitch_ = fpDefault;
  HFONT handle_ = nullptr;
};

VCL_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame);

class TPen : public TGraphicsObject {
  VCL_CLASS(TPen, TGraphicsObject)
 public:
  TPen() = default;
  ~TPen() override;
  HPEN Handle();
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);
  void Assign(TPersistent* source) override;

 private:
  void FreeHandle();
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  HPEN handle_ = nullptr;
};

VCL_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross);

class TBrush : public TGraphicsObject {
  VCL_CLASS(TBrush, TGraphicsObject)
 public:
  TBrush() = default;
  ~TBrush() override;
  HBRUSH Handle();
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  void Assign(TPersistent* source) override;

 private:
  void FreeHandle();
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  HBRUSH handle_ = nullptr;
};

class TBitmap;

class TCanvas : public TPersistent {
  VCL_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  ~TCanvas() override;

  // The device context; a canvas without one asks CreateHandle for it
  // (EInvalidOperation "Canvas does not allow drawing" when none comes).
  HDC Handle();
  // Takes a context (nullptr lets it go, deselecting what the canvas put
  // into it).
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return dc_ != nullptr; }

  TFont* Font() const { return font_; }
  TPen* Pen() const { return pen_; }
  TBrush* Brush() const { return brush_; }

  TPoint PenPos() const { return penPos_; }
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(const std::vector<TPoint>& points);
  // The rectangle with the brush, without a frame.
  void FillRect(const TRect& rect);
  // A one-pixel frame with the brush's colour.
  void FrameRect(const TRect& rect);
  // Frame with the pen, inside filled with the brush.
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  void DrawFocusRect(const TRect& rect);
  TColor Pixels(int x, int y);
  void SetPixel(int x, int y, TColor color);

  // Text in the canvas font; the brush decides the background (bsClear:
  // transparent).
  void TextOut(int x, int y, const std::wstring& text);
  // Text at (x, y), clipped to Rect whose background is filled unless the
  // brush is clear.
  void TextRect(const TRect& rect, int x, int y, const std::wstring& text);
  // The system's formatted text drawing (DT_ flags); answers the text
  // height, and with DT_CALCRECT sets Rect to the measured rectangle.
  int DrawText(const std::wstring& text, TRect& rect, UINT flags);
  TSize TextExtent(const std::wstring& text);
  int TextWidth(const std::wstring& text) { return TextExtent(text).cx; }
  int TextHeight(const std::wstring& text) { return TextExtent(text).cy; }
  TEXTMETRICW TextMetrics();

  void Draw(int x, int y, TBitmap* bitmap);
  void StretchDraw(const TRect& rect, TBitmap* bitmap);
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);
  TRect ClipRect();

 protected:
  // Asked for a context when drawing starts without one.
  virtual void CreateHandle() {}

 private:
  void FontChanged(TObject* sender);
  void PenChanged(TObject* sender);
  void BrushChanged(TObject* sender);
  void RequireFont();
  void RequirePen();
  void RequireBrush();
  void Deselect();

  HDC dc_ = nullptr;
  TFont* font_;
  TPen* pen_;
  TBrush* brush_;
  TPoint penPos_;
  bool fontSelected_ = false;
  bool penSelected_ = false;
  bool brushSelected_ = false;
  HGDIOBJ oldFont_ = nullptr;
  HGDIOBJ oldPen_ = nullptr;
  HGDIOBJ oldBrush_ = nullptr;
};
