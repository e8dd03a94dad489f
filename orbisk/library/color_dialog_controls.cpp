/*
 * Paints the dialog's colour controls and turns mouse actions into picks. A pick in the chart or
 * bar moves the selection, repaints the ring, converts the selection into values_ and then fires
 * an event. A colour set from outside goes the other way, from values_ to the selection, and fires
 * nothing, so a form can feed one control from the other's event without a loop. The preview and
 * the slot keep only colours and hover state, and report a click that begins and ends on the same
 * part.
 */
#include "orbisk/library/color_dialog_controls.h"

#include <algorithm>

#include "orbisk/library/color_utils.h"
#include "orbisk/library/velmar_cursors.h"

const wchar_t kRevertText[] = L"Revert";
const wchar_t kSetText[] = L"set";

namespace {

// The ring that marks the selection and the arrow of the slots, loaded on
// first use and kept for the process.
const TVelmarPixelImage& RingImage() {
  static const TVelmarPixelImage image = LoadPixelImage(L"VELMARCOLORDIALOGCIRCLE");
  return image;
}

const TVelmarPixelImage& ArrowImage() {
  static const TVelmarPixelImage image = LoadPixelImage(L"VELMARCOLORDIALOGSET");
  return image;
}

// Paints a part of a windowless control now.
void PaintPartNow(TControl* control, const TRect& part) {
  TWinControl* parent = control->Parent();
  if (!parent || !parent->HandleAllocated() || !control->Visible()) return;
  RECT rect{control->Left() + part.Left, control->Top() + part.Top, control->Left() + part.Right,
            control->Top() + part.Bottom};
  // UpdateWindow paints at once instead of leaving the paint message waiting behind the mouse
  // moves of a drag, so the ring keeps up with the pointer.
  InvalidateRect(parent->Handle(), &rect, FALSE);
  UpdateWindow(parent->Handle());
}

void DrawCentredText(TVelmarPaintBuffer& buffer, TFont* font, TColor color, const std::wstring& text, int x0,
                     int width, int y0, int height) {
  TCanvas* canvas = buffer.Canvas();
  canvas->Font()->Assign(font);
  canvas->Font()->SetColor(color);
  canvas->Brush()->SetStyle(bsClear);
  const TSize size = canvas->TextExtent(text);
  canvas->TextOut(x0 + (width - size.cx) / 2, y0 + (height - size.cy) / 2, text);
  // GDI may still hold the text in its batch; the flush completes it before later code writes
  // pixels into the same buffer.
  buffer.Flush();
}

}  // namespace

// TVelmarColorsControl

TVelmarColorsControl::TVelmarColorsControl(TComponent* owner) : TVelmarCustomBoxControl(owner) {
  RegisterVelmarCursors();
}

void TVelmarColorsControl::SetModel(TVelmarColorComponent model) {
  if (model == model_) return;
  model_ = model;
  UpdateSelection();
  Invalidate();
}

void TVelmarColorsControl::SetWebSafe(bool webSafe) {
  if (webSafe == webSafe_) return;
  webSafe_ = webSafe;
  Invalidate();
}

void TVelmarColorsControl::SetHSB(uint32_t hue, uint32_t saturation, uint32_t brightness) {
  if (hue == values_.Hue && saturation == values_.Saturation && brightness == values_.Brightness) return;
  values_.SetHSB(hue, saturation, brightness);
  UpdateSelection();
  Invalidate();
}

void TVelmarColorsControl::SetRGB(uint8_t red, uint8_t green, uint8_t blue) {
  // Several fine HSB triples can share one RGB triple. Returning on equal RGB keeps the hue and
  // saturation already held, such as the hue of a grey, instead of deriving them again.
  if (red == values_.Red && green == values_.Green && blue == values_.Blue) return;
  values_.SetRGB(red, green, blue);
  UpdateSelection();
  Invalidate();
}

void TVelmarColorsControl::FireChange() {
  if (IsHSBModel(model_)) {
    if (OnChangeHSB) OnChangeHSB(this, values_.Hue, values_.Saturation, values_.Brightness);
  } else if (OnChangeRGB) {
    OnChangeRGB(this, values_.Red, values_.Green, values_.Blue);
  }
}

const TVelmarColorFilter* TVelmarColorsControl::PaintFilter() {
  return webSafe_ ? WebSafeColorFilter : GetDeviceColorFilter(Canvas()->Handle());
}

void TVelmarColorsControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && InPickArea(x, y)) {
    tracking_ = true;
    PickAt(x, y);
  }
  inherited::MouseDown(button, shift, x, y);
}

void TVelmarColorsControl::MouseMove(TShiftState shift, int x, int y) {
  if (tracking_) PickAt(x, y);
  SetCursorNow(tracking_ || InPickArea(x, y) ? crCircle : crDefault);
  inherited::MouseMove(shift, x, y);
}

void TVelmarColorsControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) tracking_ = false;
  inherited::MouseUp(button, shift, x, y);
}

void TVelmarColorsControl::DoMouseLeave() {
  if (!tracking_) SetCursorNow(crDefault);
  inherited::DoMouseLeave();
}

// TVelmarColorChart

TVelmarColorChart::TVelmarColorChart(TComponent* owner) : TVelmarColorsControl(owner) {
  StoreBounds(0, 0, 258, 258);
}

void TVelmarColorChart::UpdateSelection() {
  int x = 0, y = 0;
  ChartSelectionOf(Model(), values_, x, y);
  // Both flags are false: the setters that lead here invalidate the whole control themselves, and
  // an event would answer a colour set from outside.
  SelectPoint(x, y, false, false);
}

void TVelmarColorChart::SelectionChanged() { ApplyChartSelection(Model(), selX_, selY_, values_); }

void TVelmarColorChart::SelectPoint(int x, int y, bool notify, bool repaint) {
  if (x == selX_ && y == selY_) return;
  // The ring's centre lies 8 pixels in. Selection (0, 255) belongs to pixel (1, 1), so its ring
  // starts at (-7, -7); the vertical axis runs upwards, with 0 on row 256.
  const TRect oldRing = Bounds(selX_ - 7, 248 - selY_, 16, 16);
  selX_ = std::clamp(x, 0, 255);
  selY_ = std::clamp(y, 0, 255);
  if (repaint) {
    // PaintRect takes the colour field from the fixed component alone, and a pick moves along the
    // other two, so repainting the old and new ring squares is enough.
    PaintPartNow(this, oldRing);
    PaintPartNow(this, Bounds(selX_ - 7, 248 - selY_, 16, 16));
  }
  if (notify) {
    SelectionChanged();
    FireChange();
  }
}

void TVelmarColorChart::PaintRect(const TRect& requested) {
  const TRect clip = IntersectRects(requested, ClientRect());
  if (clip.Empty()) return;
  TVelmarPaintBuffer buffer(clip);
  const TVelmarColorFilter* filter = PaintFilter();
  const uint32_t z = ChartFixedComponent(Model(), values_);
  for (int y = std::max(clip.Top, 1); y < std::min(clip.Bottom, 257); ++y) {
    for (int x = std::max(clip.Left, 1); x < std::min(clip.Right, 257); ++x) {
      // Each pixel takes the middle of a 256-wide step on a 16-bit scale: x = 1 gives 128 and x =
      // 256 gives 65408. The vertical value is mirrored, 65408 at y = 1 and 128 at y = 256, to
      // match the upward axis of the selection.
      uint32_t pixel = ModelColor(Model(), static_cast<uint32_t>(x * 256 - 128), static_cast<uint32_t>(65664 - y * 256), z);
      // The position counts from the inside of the frame, not from the clip, so a partial repaint
      // hands the filter the same position for a pixel as a full one.
      if (filter) filter->Apply(pixel, x - 1, y - 1);
      buffer.At(x, y) = pixel;
    }
  }
  // Drawn after the filter loop, so the ring keeps its own colours, and before the frame, which
  // covers the ring where it crosses the border.
  buffer.DrawTransparent(RingImage(), selX_ - 7, 248 - selY_);
  DrawBoxFrame(buffer, {0, 0, 258, 258}, clBlack);
  buffer.CopyTo(Canvas());
}

// TVelmarColorBar

TVelmarColorBar::TVelmarColorBar(TComponent* owner) : TVelmarColorsControl(owner) { StoreBounds(0, 0, 26, 258); }

void TVelmarColorBar::UpdateSelection() { SelectValue(BarSelectionOf(Model(), values_), false, false); }

void TVelmarColorBar::SelectionChanged() { ApplyBarSelection(Model(), value_, values_); }

// The flags stand in the order repaint, notify, the reverse of SelectPoint; a mix-up compiles
// without complaint.
void TVelmarColorBar::SelectValue(int value, bool repaint, bool notify) {
  if (value == value_) return;
  const TRect oldStrip = Bounds(1, 248 - value_, ClientWidth() - 1, 16);
  value_ = std::clamp(value, 0, 255);
  if (repaint) {
    PaintPartNow(this, oldStrip);
    PaintPartNow(this, Bounds(1, 248 - value_, ClientWidth() - 1, 16));
  }
  if (notify) {
    SelectionChanged();
    FireChange();
  }
}

void TVelmarColorBar::PaintRect(const TRect& requested) {
  const TRect clip = IntersectRects(requested, ClientRect());
  if (clip.Empty()) return;
  TVelmarPaintBuffer buffer(clip);
  const TVelmarColorFilter* filter = PaintFilter();
  uint32_t p = 0, q = 0;
  BarPlaneComponents(Model(), values_, p, q);
  const int right = std::min(clip.Right, ClientWidth() - 1);
  for (int y = std::max(clip.Top, 1); y < std::min(clip.Bottom, 257); ++y) {
    // One model colour serves the whole row, since the bar's component changes only with y. The
    // filter still runs per pixel because it also takes the x position.
    const uint32_t row = ModelColor(Model(), p, q, static_cast<uint32_t>(65664 - y * 256));
    for (int x = std::max(clip.Left, 1); x < right; ++x) {
      uint32_t pixel = row;
      if (filter) filter->Apply(pixel, x - 1, y - 1);
      buffer.At(x, y) = pixel;
    }
  }
  buffer.DrawTransparent(RingImage(), ClientWidth() / 2 - 8, 248 - value_);
  DrawBoxFrame(buffer, {0, 0, ClientWidth(), 258}, clBlack);
  buffer.CopyTo(Canvas());
}

// TVelmarColorPreview

TVelmarColorPreview::TVelmarColorPreview(TComponent* owner) : TVelmarCustomBoxControl(owner) {
  RegisterVelmarCursors();
  StoreBounds(0, 0, 152, 96);
}

void TVelmarColorPreview::SetNewColor(TColor color) {
  if (color == newColor_) return;
  newColor_ = color;
  Invalidate();
}

void TVelmarColorPreview::SetOldColor(TColor color) {
  if (color == oldColor_) return;
  oldColor_ = color;
  Invalidate();
}

void TVelmarColorPreview::SetNewOpacity(int opacity) {
  opacity = std::clamp(opacity, 0, 256);
  if (opacity == newOpacity_) return;
  newOpacity_ = opacity;
  Invalidate();
}

void TVelmarColorPreview::SetOldOpacity(int opacity) {
  opacity = std::clamp(opacity, 0, 256);
  if (opacity == oldOpacity_) return;
  oldOpacity_ = opacity;
  Invalidate();
}

// The upper quarter without the frame: at height 96 the rows 1 to 23 react, at the height of 60
// that the form sets beside an opacity bar only 1 to 14.
bool TVelmarColorPreview::InOldPart(int x, int y) const {
  return x > 0 && x < ClientWidth() - 1 && y > 0 && y < ClientHeight() / 4;
}

void TVelmarColorPreview::SetHover(bool hover) {
  if (hover == hover_) return;
  hover_ = hover;
  SetCursorNow(hover ? crCircle : crDefault);
  Invalidate();
}

void TVelmarColorPreview::PaintRect(const TRect& requested) {
  const TRect clip = IntersectRects(requested, ClientRect());
  if (clip.Empty()) return;
  TVelmarPaintBuffer buffer(clip);
  const TVelmarColorFilter* filter = GetDeviceColorFilter(Canvas()->Handle());
  const int w = ClientWidth(), h = ClientHeight();
  FillBox(buffer, Bounds(1, 1, w - 1, h / 4), filter, oldOpacity_, DisplayToPixel(oldColor_));
  FillBox(buffer, {1, h / 4, w, h}, filter, newOpacity_, DisplayToPixel(newColor_));
  if (hover_) {
    // The old colour may be translucent, so the text contrasts with its blend with a light grey
    // and not with the bare colour.
    const TColor shown = static_cast<int32_t>(
        BlendColors(0xE0E0E0, static_cast<uint32_t>(ColorToRGB(oldColor_)), oldOpacity_));
    DrawCentredText(buffer, Font(), ContrastColor(shown), kRevertText, 0, w, 0, h / 4);
  }
  DrawBoxFrame(buffer, ClientRect(), clBlack);
  buffer.CopyTo(Canvas());
}

void TVelmarColorPreview::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && InOldPart(x, y)) pressed_ = true;
  inherited::MouseDown(button, shift, x, y);
}

void TVelmarColorPreview::MouseMove(TShiftState shift, int x, int y) {
  SetHover(InOldPart(x, y));
  inherited::MouseMove(shift, x, y);
}

void TVelmarColorPreview::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // MouseMove keeps hover_ current, so it serves as the position test. Leaving the control does
    // not clear pressed_: dragging out and back before the release still counts as a click.
    const bool revert = pressed_ && hover_;
    pressed_ = false;
    if (revert && OnRevert) OnRevert(this);
  }
  inherited::MouseUp(button, shift, x, y);
}

void TVelmarColorPreview::DoMouseLeave() {
  SetHover(false);
  inherited::DoMouseLeave();
}

// TVelmarColorContainer

TVelmarColorContainer::TVelmarColorContainer(TComponent* owner) : TVelmarCustomBoxControl(owner) {
  RegisterVelmarCursors();
  StoreBounds(0, 0, 46, 23);
}

void TVelmarColorContainer::SetSlotColor(TColor color) {
  if (color == slotColor_) return;
  slotColor_ = color;
  Invalidate();
}

// At the default 46 x 23 the left half is x 1 to 22 and the right half x 23 to 44, both for y 1 to
// 21; the frame belongs to neither.
TVelmarContainerPart TVelmarColorContainer::PartAt(int x, int y) const {
  const int w = ClientWidth(), h = ClientHeight();
  if (y <= 0 || y >= h - 1) return vcpNone;
  if (x > 0 && x < w / 2) return vcpLeft;
  if (x >= w / 2 && x < w - 1) return vcpRight;
  return vcpNone;
}

void TVelmarColorContainer::SetHoverPart(TVelmarContainerPart part) {
  if (part == hoverPart_) return;
  hoverPart_ = part;
  SetCursorNow(part == vcpRight ? crCircle : crDefault);
  Invalidate();
}

void TVelmarColorContainer::PaintRect(const TRect& requested) {
  const TRect clip = IntersectRects(requested, ClientRect());
  if (clip.Empty()) return;
  TVelmarPaintBuffer buffer(clip);
  const int w = ClientWidth(), h = ClientHeight();
  TColor left = slotColor_;
  // A hovered left half shows the colour that a click would store. Without a handler it stays at
  // the slot's own colour.
  if (hoverPart_ == vcpLeft && OnGetSetColor) OnGetSetColor(this, left);
  FillBox(buffer, {1, 1, w / 2, h}, nullptr, 256, DisplayToPixel(left));
  // The inverted arrow appears only on a hovered preview with a luminance below 128: OR can
  // lighten a dark ground, which AND cannot.
  const bool whiteArrow = hoverPart_ == vcpLeft && GetLuminance(left) < 128;
  if (whiteArrow) {
    buffer.DrawOrInverted(ArrowImage(), (w / 2 - 8) / 2 + 1, (h - 16) / 2 + 1);
  } else {
    buffer.DrawAnd(ArrowImage(), (w / 2 - 8) / 2 + 1, (h - 16) / 2 + 1);
  }
  DrawVerticalLine(buffer, w / 2 - 1, 1, h - 2, 0);
  FillBox(buffer, {w / 2, 1, w, h}, nullptr, 256, DisplayToPixel(slotColor_));
  if (hoverPart_ == vcpLeft) DrawCentredText(buffer, Font(), ContrastColor(slotColor_), kSetText, w / 2, w / 2, 0, h);
  DrawBoxFrame(buffer, ClientRect(), clBlack);
  buffer.CopyTo(Canvas());
}

void TVelmarColorContainer::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) pressedPart_ = PartAt(x, y);
  inherited::MouseDown(button, shift, x, y);
}

void TVelmarColorContainer::MouseMove(TShiftState shift, int x, int y) {
  SetHoverPart(PartAt(x, y));
  inherited::MouseMove(shift, x, y);
}

void TVelmarColorContainer::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // The press is forgotten before a handler runs. Sliding from one half to the other before the
    // release triggers neither event.
    const TVelmarContainerPart pressed = pressedPart_;
    pressedPart_ = vcpNone;
    const TVelmarContainerPart released = PartAt(x, y);
    if (pressed != vcpNone && pressed == released) {
      if (released == vcpLeft && OnSet) OnSet(this);
      if (released == vcpRight && OnPick) OnPick(this);
    }
  }
  inherited::MouseUp(button, shift, x, y);
}

void TVelmarColorContainer::DoMouseLeave() {
  SetHoverPart(vcpNone);
  inherited::DoMouseLeave();
}
