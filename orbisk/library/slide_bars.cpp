/*
 * Paints the slider bases and turns mouse, key, wheel and context menu messages into calls to
 * virtual methods. The position is not held here: descendants supply it through the drag and
 * change operations, while the base keeps the range, the step and the drag state. Painting and hit
 * testing both ask GetTrackCenter, so the label slider can shift the track by overriding that one
 * method. Label sliders also share a single hint window, shown during a drag and released when the
 * drag ends.
 */
#include "orbisk/library/slide_bars.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "orbisk/library/slide_bar_geometry.h"
#include "orbisk/library/themes.h"
#include "orbisk/library/wide_string_utils.h"
#include "vcl/text_utils.h"

namespace {

// Shared by all label sliders, created at the first drag that needs it and kept until the program
// exits.
THintWindow* dragHint = nullptr;

void FreeDragHint() {
  THintWindow* hint = dragHint;
  // The pointer is cleared before the window is freed, so code that runs during Free finds no hint
  // to use.
  dragHint = nullptr;
  if (hint) hint->Free();
}

THintWindow* DragHint() {
  if (!dragHint) {
    // Made through the global factory, so it gets whichever hint class is installed. It has no
    // owner that would free it, which is why an exit handler is registered.
    dragHint = HintWindowClass(nullptr);
    dragHint->SetColor(clInfoBk);
    std::atexit(&FreeDragHint);
  }
  return dragHint;
}

THintWindow* CreateVelmarHintWindow(TComponent* owner) { return TVelmarHintWindow::Create(owner); }

// Every tooltip of the program gets the one-pixel frame.
struct THintWindowClassSetter {
  // Runs while static objects are constructed, so no start-up code has to install the factory.
  THintWindowClassSetter() { HintWindowClass = &CreateVelmarHintWindow; }
} hintWindowClassSetter;

// GDI can turn TrueType and vector fonts but not bitmap ones. The font to test must already be
// selected into the device context. Metrics start zeroed, so a failed query counts as not
// scalable.
bool IsScalableFont(HDC dc) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  return (metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) != 0;
}

}  // namespace

// TVelmarSlideBar

TVelmarSlideBar::TVelmarSlideBar(TComponent* owner) : TCustomControl(owner) {
  StoreBounds(0, 0, 120, 32);
  SetTabStop(true);
  DoubleBuffered = true;
  ControlStyle.Exclude(csAcceptsControls);
  // Transparent() reads this style flag instead of a field, so removing it is what makes a new
  // slider transparent.
  ControlStyle.Exclude(csOpaque);
}

void TVelmarSlideBar::SetOrientation(TVelmarSlideBarOrientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  Invalidate();
}

void TVelmarSlideBar::SetMin(int value) {
  if (value == min_) return;
  min_ = value;
  // Both ends are put in order before ValidateRange runs, so a descendant sees Min <= Max there.
  // Setting Min to 150 on 0..100 gives 150..150.
  if (max_ < min_) max_ = min_;
  ValidateRange();
  Invalidate();
}

void TVelmarSlideBar::SetMax(int value) {
  if (value == max_) return;
  max_ = value;
  if (min_ > max_) min_ = max_;
  ValidateRange();
  Invalidate();
}

// The limit is the range at the moment of the call, so set Min and Max before a large step. On
// 0..100 a step of 500 is stored as 100, and raising Max later does not bring the 500 back.
void TVelmarSlideBar::SetSmallChange(int value) { smallChange_ = ClampSmallChange(value, min_, max_); }

void TVelmarSlideBar::SetTransparent(bool transparent) {
  if (transparent == Transparent()) return;
  if (transparent) {
    ControlStyle.Exclude(csOpaque);
  } else {
    ControlStyle.Include(csOpaque);
  }
  Invalidate();
}

void TVelmarSlideBar::SetOnDrawTrack(TVelmarDrawTrackEvent handler) {
  if (handler == onDrawTrack_) return;
  onDrawTrack_ = handler;
  Invalidate();
}

void TVelmarSlideBar::Paint() {
  TCanvas* canvas = Canvas();
  // The background is laid down on either branch before the content. A transparent slider has the
  // theme draw its parent's background into the canvas.
  if (Transparent()) {
    VelmarTheme()->DrawParentBackground(Handle(), canvas->Handle());
  } else {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
  }
  PaintContent(canvas);
}

void TVelmarSlideBar::PaintContent(TCanvas* canvas) {
  TPoint center;
  GetTrackCenter(center);
  DrawTrack(canvas, orientation_, center);
}

void TVelmarSlideBar::DrawTrack(TCanvas* canvas, TVelmarSlideBarOrientation orientation, TPoint center) {
  if (onDrawTrack_) {
    onDrawTrack_(this, canvas, orientation, ClientRect(), center);
    return;
  }
  const bool vertical = orientation == vsoVertical;
  const int c = vertical ? center.X : center.Y;
  // LineTo leaves out its end point, and the coordinates allow for that. At a width of 120, e is
  // 119: the frame runs from 1 to 118 and the middle line covers 2 to 117.
  const int s = 1, e = (vertical ? ClientHeight() : ClientWidth()) - 1;
  // Points along the track (a) and across it (b).
  auto move = [&](int a, int b) { vertical ? canvas->MoveTo(b, a) : canvas->MoveTo(a, b); };
  auto line = [&](int a, int b) { vertical ? canvas->LineTo(b, a) : canvas->LineTo(a, b); };
  canvas->Pen()->SetColor(clBtnShadow);
  // The pen position carries over from call to call, so the order matters. The shadow colour draws
  // the upper and left edges and stops at the corner where the highlight goes on along the lower
  // and right edges. The middle line comes last and shows whether the track is active.
  move(e - 1, c - 1);
  line(s, c - 1);
  line(s, c + 1);
  canvas->Pen()->SetColor(clBtnHighlight);
  line(e - 1, c + 1);
  line(e - 1, c - 1);
  canvas->Pen()->SetColor(IsTrackActive() ? clBlack : clBtnFace);
  move(s + 1, c);
  line(e - 1, c);
}

void TVelmarSlideBar::DrawThumbGrip(TCanvas* canvas, const TRect& rect, int) {
  if (!Enabled()) return;
  HDC dc = canvas->Handle();
  // clBtnText is a system colour code, which SetPixel does not understand, so it is turned into an
  // RGB value first.
  const COLORREF color = static_cast<COLORREF>(ColorToRGB(clBtnText));
  // The dots stand two pixels apart and keep six pixels from the edges. A thumb of 12 pixels or
  // less in either direction gets none.
  for (int y = rect.Top + 6; y < rect.Bottom - 6; y += 2) {
    for (int x = rect.Left + 6; x < rect.Right - 6; x += 2) ::SetPixel(dc, x, y, color);
  }
}

void TVelmarSlideBar::GetTrackCenter(TPoint& point) { point = {ClientWidth() / 2, ClientHeight() / 2}; }

// The band spans the whole length of the slider but is only as thick as the thumb. The far edge is
// the near edge plus the full size, so odd sizes lose no pixel: a 25-pixel thumb around 16 covers
// 4 to 29.
void TVelmarSlideBar::GetThumbBand(TRect& rect) {
  TPoint center;
  GetTrackCenter(center);
  TSize thumb;
  GetThumbSize(thumb);
  if (orientation_ == vsoVertical) {
    rect = {center.X - thumb.cx / 2, 0, center.X - thumb.cx / 2 + thumb.cx, ClientHeight()};
  } else {
    rect = {0, center.Y - thumb.cy / 2, ClientWidth(), center.Y - thumb.cy / 2 + thumb.cy};
  }
}

void TVelmarSlideBar::StopDragging() {
  if (!dragging_) return;
  // The flag falls before EndDrag runs, so code called from there sees Dragging() as false and a
  // nested call returns at once.
  dragging_ = false;
  EndDrag();
}

void TVelmarSlideBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (Visible() && Enabled()) {
    if (button == mbLeft) {
      TRect band;
      GetThumbBand(band);
      if (band.Contains({x, y})) {
        TPoint offset;
        // StartDrag reports where inside the thumb the pointer took hold. The drag flag is set
        // after it returns, so Dragging() is still false inside StartDrag.
        StartDrag(x, y, offset);
        grabOffset_ = offset;
        dragging_ = true;
        if (CanFocus()) SetFocus();
        Invalidate();
      } else {
        MouseDownOutside(button, shift, x, y);
      }
    } else if (button == mbRight) {
      // A right press during a drag ends it as a release does; nothing here restores the old
      // position.
      StopDragging();
    }
  }
  inherited::MouseDown(button, shift, x, y);
}

void TVelmarSlideBar::MouseMove(TShiftState shift, int x, int y) {
  if (dragging_) {
    // Subtracting the grab offset keeps the thumb from jumping under the pointer. Grabbed with an
    // offset of 5, a move to x = 60 asks for 55.
    DragTo(x - grabOffset_.X, y - grabOffset_.Y);
  } else {
    MouseHover(shift, x, y);
  }
  inherited::MouseMove(shift, x, y);
}

void TVelmarSlideBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  StopDragging();
  inherited::MouseUp(button, shift, x, y);
}

void TVelmarSlideBar::KeyDown(WORD& key, TShiftState shift) {
  const bool vertical = orientation_ == vsoVertical;
  switch (key) {
    case VK_LEFT:
      if (!vertical) ChangePositionBy(-smallChange_);
      break;
    case VK_RIGHT:
      if (!vertical) ChangePositionBy(smallChange_);
      break;
    case VK_UP:
      // Up raises a vertical slider because Max is at its top. Arrows across the slider's
      // direction change nothing, and the key is passed on unchanged in every case.
      if (vertical) ChangePositionBy(smallChange_);
      break;
    case VK_DOWN:
      if (vertical) ChangePositionBy(-smallChange_);
      break;
  }
  inherited::KeyDown(key, shift);
}

void TVelmarSlideBar::DoEnter() {
  Invalidate();
  inherited::DoEnter();
}

void TVelmarSlideBar::DoExit() {
  Invalidate();
  inherited::DoExit();
}

void TVelmarSlideBar::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE: {
      // Only the arrows of the bar's own direction; the others move the
      // focus on.
      const auto* key = reinterpret_cast<const MSG*>(message.LParam);
      if (key && key->message == WM_KEYDOWN) {
        const bool vertical = orientation_ == vsoVertical;
        const bool own = vertical ? (key->wParam == VK_UP || key->wParam == VK_DOWN)
                                  : (key->wParam == VK_LEFT || key->wParam == VK_RIGHT);
        message.Result = own ? DLGC_WANTARROWS : 0;
      } else {
        // Without a key message the query is a general one, so the arrows are claimed as a group.
        message.Result = DLGC_WANTARROWS;
      }
      return;
    }
    case WM_MOUSEWHEEL: {
      const bool up = GET_WHEEL_DELTA_WPARAM(message.WParam) > 0;
      const bool vertical = orientation_ == vsoVertical;
      // Wheel up raises a vertical slider but lowers a horizontal one, moving it left. One message
      // is one step, whatever the size of the wheel delta.
      ChangePositionBy(up == vertical ? smallChange_ : -smallChange_);
      message.Result = 1;
      return;
    }
    case WM_CONTEXTMENU: {
      int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
      // Both coordinates are -1 when the menu was called from the keyboard. It then opens just
      // above the track's centre, converted because PopupContextMenu takes screen coordinates.
      if (x == -1 && y == -1) {
        TPoint center;
        GetTrackCenter(center);
        const TPoint screen = ClientToScreen({center.X, center.Y - 2});
        x = screen.X;
        y = screen.Y;
      }
      PopupContextMenu(x, y);
      message.Result = 0;
      return;
    }
    case CM_MOUSELEAVE:
      MouseHover({}, -1, -1);
      break;
    case CM_ENABLEDCHANGED:
      // A change of the enabled state drops the drag directly, without the EndDrag call that
      // StopDragging makes.
      dragging_ = false;
      Invalidate();
      break;
  }
  inherited::WndProc(message);
}

// TVelmarLabelSlideBar

TVelmarLabelSlideBar::TVelmarLabelSlideBar(TComponent* owner) : TVelmarSlideBar(owner) {
  labelCaption_ = Name();
  cursor_ = Cursor();
}

void TVelmarLabelSlideBar::SetLabelCaption(const std::wstring& caption) {
  if (caption == labelCaption_) return;
  labelCaption_ = caption;
  Invalidate();
}

void TVelmarLabelSlideBar::SetLabelMin(const std::wstring& text) {
  if (text == labelMin_) return;
  labelMin_ = text;
  Invalidate();
}

void TVelmarLabelSlideBar::SetLabelMax(const std::wstring& text) {
  if (text == labelMax_) return;
  labelMax_ = text;
  Invalidate();
}

void TVelmarLabelSlideBar::SetLabelMode(TVelmarLabelMode mode) {
  if (mode == labelMode_) return;
  labelMode_ = mode;
  Invalidate();
}

void TVelmarLabelSlideBar::SetLabelParam(double param) {
  if (param == labelParam_) return;
  labelParam_ = param;
  Invalidate();
}

void TVelmarLabelSlideBar::SetLabelOptions(TVelmarLabelOptions options) {
  if (options == labelOptions_) return;
  labelOptions_ = options;
  Invalidate();
}

void TVelmarLabelSlideBar::SetCursor(TCursor cursor) {
  // Remembers the designed cursor before showing it. ShowCursor bypasses this override, so a
  // temporary cursor leaves the remembered one intact.
  cursor_ = cursor;
  inherited::SetCursor(cursor);
}

std::string TVelmarLabelSlideBar::LabelCaptionUTF7() const { return WideToAnsi(labelCaption_); }
// Goes through the wide setter, so an unchanged text causes no repaint here either.
void TVelmarLabelSlideBar::SetLabelCaptionUTF7(const std::string& text) { SetLabelCaption(AnsiToWide(text)); }
std::string TVelmarLabelSlideBar::LabelMinUTF7() const { return WideToAnsi(labelMin_); }
void TVelmarLabelSlideBar::SetLabelMinUTF7(const std::string& text) { SetLabelMin(AnsiToWide(text)); }
std::string TVelmarLabelSlideBar::LabelMaxUTF7() const { return WideToAnsi(labelMax_); }
void TVelmarLabelSlideBar::SetLabelMaxUTF7(const std::string& text) { SetLabelMax(AnsiToWide(text)); }

int TVelmarLabelSlideBar::ZeroHeight() {
  TCanvas* canvas = Canvas();
  // The layout is also asked for outside painting, for example on a mouse press, when the canvas
  // may still hold another font.
  canvas->Font()->Assign(Font());
  return canvas->TextHeight(L"0");
}

// Centres thumb and label as one block across the slider. With height 60, thumb 25 and text 13,
// the block starts at 11: the label takes 11 to 24 and the track centre lies at 36. Flipped, the
// centre is at 23 and the label starts at 36. Vertical sliders do the same along the width, since
// turned text is as thick as it is high.
void TVelmarLabelSlideBar::LabelLayout(TPoint& center, TPoint& origin) {
  const int t = ZeroHeight();
  TSize thumb;
  GetThumbSize(thumb);
  const int w = ClientWidth(), h = ClientHeight();
  const bool flip = labelOptions_.Contains(vloFlip);
  if (Orientation() == vsoHorizontal) {
    const int top = (h - thumb.cy - t) / 2;
    center = {w / 2, top + thumb.cy / 2 + (flip ? 0 : t)};
    origin = {w / 2, top + (flip ? thumb.cy : 0)};
  } else {
    const int left = (w - thumb.cx - t) / 2;
    center = {left + thumb.cx / 2 + (flip ? 0 : t), h / 2};
    origin = {left + (flip ? thumb.cx : 0), h / 2};
  }
}

void TVelmarLabelSlideBar::GetTrackCenter(TPoint& point) {
  // A hidden label takes no room, so the track goes back to the middle of the client area.
  if (!labelOptions_.Contains(vloVisible)) {
    inherited::GetTrackCenter(point);
    return;
  }
  TPoint origin;
  LabelLayout(point, origin);
}

void TVelmarLabelSlideBar::GetLabelOrigin(TPoint& point) {
  TPoint center;
  LabelLayout(center, point);
}

std::wstring TVelmarLabelSlideBar::ShownLabelText() {
  std::wstring text;
  GetLabelText(labelCaption_, text);
  if (OnLabel) OnLabel(this, text);
  return text;
}

void TVelmarLabelSlideBar::DrawLabelText(HDC dc, int x, int y, const std::wstring& text) {
  if (text.empty()) return;
  // Transparent mode lets the second pass leave the first one visible. Disabled text is a light
  // copy one pixel right and down with a dark one over it, which looks engraved.
  SetBkMode(dc, TRANSPARENT);
  const int length = static_cast<int>(text.size());
  if (!Enabled()) {
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
    TextOutW(dc, x + 1, y + 1, text.c_str(), length);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
  } else {
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
  }
  TextOutW(dc, x, y, text.c_str(), length);
}

void TVelmarLabelSlideBar::DrawHorizontalLabels(TCanvas* canvas, const std::wstring& text) {
  TPoint origin;
  GetLabelOrigin(origin);
  const TSize size = GetCanvasTextExtentW(canvas, text);
  // The rectangle is kept for LabelRect(), so it describes the last painting and not a text set
  // since then.
  labelRect_ = Bounds(origin.X - size.cx / 2, origin.Y, size.cx, size.cy);
  HDC dc = canvas->Handle();
  DrawLabelText(dc, labelRect_.Left, labelRect_.Top, text);
  DrawLabelText(dc, 0, labelRect_.Top, labelMin_);
  DrawLabelText(dc, ClientWidth() - WideTextWidth(canvas, labelMax_), labelRect_.Top, labelMax_);
}

void TVelmarLabelSlideBar::DrawVerticalLabels(TCanvas* canvas, const std::wstring& text) {
  TPoint origin;
  GetLabelOrigin(origin);
  const TSize size = GetCanvasTextExtentW(canvas, text);
  const int minWidth = WideTextWidth(canvas, labelMin_), maxWidth = WideTextWidth(canvas, labelMax_);
  // Width and height swap because the text runs along the slider. A text of 40 by 13 at origin
  // (10, 60) covers 10 to 23 across and 40 to 80 down.
  labelRect_ = {origin.X, origin.Y - size.cx / 2, origin.X + size.cy, origin.Y - size.cx / 2 + size.cx};
  HDC dc = canvas->Handle();
  LOGFONTW font{};
  GetObjectW(canvas->Font()->Handle(), sizeof font, &font);
  if (!IsScalableFont(dc)) wcscpy(font.lfFaceName, L"Arial");
  const bool rotate = labelOptions_.Contains(vloRotate);
  // Angles are in tenths of a degree: 2700 makes the text read downwards, 900 upwards.
  font.lfEscapement = font.lfOrientation = rotate ? 2700 : 900;
  HFONT rotated = CreateFontIndirectW(&font);
  HGDIOBJ old = SelectObject(dc, rotated);
  if (rotate) {
    // TextOut starts at the text's own upper left corner, which turns with the font. Reading
    // downwards, that is the right edge and the top; reading upwards, the left edge and the
    // bottom. The starting points place the Max text at the top end and the Min text at the bottom
    // end in both cases.
    DrawLabelText(dc, labelRect_.Right, labelRect_.Top, text);
    DrawLabelText(dc, labelRect_.Right, ClientHeight() - minWidth, labelMin_);
    DrawLabelText(dc, labelRect_.Right, 0, labelMax_);
  } else {
    DrawLabelText(dc, labelRect_.Left, labelRect_.Bottom, text);
    DrawLabelText(dc, labelRect_.Left, ClientHeight(), labelMin_);
    DrawLabelText(dc, labelRect_.Left, maxWidth, labelMax_);
  }
  // The old font goes back first, because GDI does not delete a font properly while it is
  // selected.
  SelectObject(dc, old);
  DeleteObject(rotated);
}

void TVelmarLabelSlideBar::PaintContent(TCanvas* canvas) {
  if (labelOptions_.Contains(vloVisible)) {
    // The font must be on the canvas before the text is measured. The track is drawn after the
    // label and so lies over it where they meet.
    canvas->Font()->Assign(Font());
    const std::wstring text = ShownLabelText();
    if (Orientation() == vsoHorizontal) {
      DrawHorizontalLabels(canvas, text);
    } else {
      DrawVerticalLabels(canvas, text);
    }
  }
  inherited::PaintContent(canvas);
}

// Runs after the inherited mouse handlers, so the text and the drag state are those the event has
// just produced. The hint is centred on the label's origin, with its top edge six pixels above it;
// wrapping starts at a width of 200.
void TVelmarLabelSlideBar::ShowDragHint() {
  if (!labelOptions_.Contains(vloHint) || !Dragging()) return;
  THintWindow* hint = DragHint();
  hint->SetColor(clInfoBk);
  const std::wstring text = ShownLabelText();
  TRect rect = hint->CalcHintRect(200, text);
  TPoint origin;
  GetLabelOrigin(origin);
  const TPoint screen = ClientToScreen({origin.X - rect.Width() / 2, origin.Y - 6});
  hint->ActivateHint(Bounds(screen.X, screen.Y, rect.Width(), rect.Height()), text);
}

void TVelmarLabelSlideBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  inherited::MouseDown(button, shift, x, y);
  ShowDragHint();
}

void TVelmarLabelSlideBar::MouseMove(TShiftState shift, int x, int y) {
  inherited::MouseMove(shift, x, y);
  ShowDragHint();
}

void TVelmarLabelSlideBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  inherited::MouseUp(button, shift, x, y);
  // Tests the pointer instead of calling DragHint(), which would create a window just to close it.
  // Releasing the handle removes the hint from the screen and keeps the object for the next drag.
  if (dragHint && !Dragging()) dragHint->ReleaseHandle();
}

// TVelmarHintWindow

void TVelmarHintWindow::NCPaint(HDC dc) {
  RECT rect;
  GetWindowRect(Handle(), &rect);
  // The window rectangle arrives in screen coordinates, while this device context counts from the
  // window's upper left corner.
  OffsetRect(&rect, -rect.left, -rect.top);
  // The hollow brush leaves the hint's text untouched inside the frame. Brush and pen are stock
  // objects, so they are deselected at the end but not deleted.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}
