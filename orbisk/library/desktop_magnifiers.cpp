/*
 * Shows an enlarged piece of the screen around a target point, in a control and in a borderless
 * topmost form that hosts it. The setters store a value and invalidate; Paint does the work. It
 * settles the target, copies the screen into an off-screen bitmap, samples the target's colour,
 * lays cursor, texts, cross hairs and border on top and copies the result out. The sampled colour
 * is therefore as recent as the last paint. One shared form is made on first request and freed at
 * exit.
 */
#include "orbisk/library/desktop_magnifiers.h"

#include <algorithm>
#include <cstdlib>

#include "orbisk/library/num_forms.h"
#include "vcl/bitmap.h"

namespace {

constexpr TColor clAppWorkSpace = clSystemColor | COLOR_APPWORKSPACE;

TVelmarDesktopMagnifierForm* sharedForm = nullptr;

void FreeSharedForm() {
  TVelmarDesktopMagnifierForm* form = sharedForm;
  // Cleared before the form is freed, so code that runs during its destruction does not find a
  // half-destroyed form here.
  sharedForm = nullptr;
  if (form) form->Free();
}

}  // namespace

// TVelmarCustomDesktopMagnifier

TVelmarCustomDesktopMagnifier::TVelmarCustomDesktopMagnifier(TComponent* owner) : TGraphicControl(owner) {
  // Paint fills the whole client area, so nothing needs painting behind the control.
  ControlStyle.Include(csOpaque);
  StoreBounds(0, 0, 87, zoom_ * 17 + 2);
  SetColor(clAppWorkSpace);
}

void TVelmarCustomDesktopMagnifier::SetZoom(int zoom) {
  // Limited before the comparison, so asking for 0 at zoom 1 repaints nothing.
  zoom = std::max(zoom, 1);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  Invalidate();
}

void TVelmarCustomDesktopMagnifier::SetOptions(TVelmarDesktopMagnifierOptions options) {
  if (options == options_) return;
  options_ = options;
  Invalidate();
}

void TVelmarCustomDesktopMagnifier::SetCrossHairs(TVelmarDesktopMagnifierCrossHairs crossHairs) {
  if (crossHairs == crossHairs_) return;
  crossHairs_ = crossHairs;
  Invalidate();
}

void TVelmarCustomDesktopMagnifier::SetIndicator(int corner, TVelmarDesktopMagnifierIndicator indicator) {
  // The mask keeps the index within the four corners: 5 means corner 1. They count top left, top
  // right, bottom left, bottom right.
  if (indicator == indicators_[corner & 3]) return;
  indicators_[corner & 3] = indicator;
  Invalidate();
}

void TVelmarCustomDesktopMagnifier::SetBorderWidth(int width) {
  width = std::clamp(width, 0, 10);
  if (width == borderWidth_) return;
  borderWidth_ = width;
  Invalidate();
}

void TVelmarCustomDesktopMagnifier::SetBorderColor(TColor color) {
  if (color == borderColor_) return;
  borderColor_ = color;
  Invalidate();
}

void TVelmarCustomDesktopMagnifier::SetTarget(TPoint point) {
  // Following is switched off even when the point is unchanged; otherwise the next Paint would
  // overwrite target_ with the cursor position.
  options_.Exclude(vmoFollowCursor);
  if (point == target_) return;
  target_ = point;
  Invalidate();
}

std::wstring TVelmarCustomDesktopMagnifier::GetIndicatorText(int corner) const {
  return MagnifierIndicatorText(indicators_[corner & 3], Caption(), target_, targetColor_, zoom_);
}

void TVelmarCustomDesktopMagnifier::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      break;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      break;
    case CM_TEXTCHANGED:
      Invalidate();
      break;
  }
  inherited::WndProc(message);
}

void TVelmarCustomDesktopMagnifier::Paint() {
  POINT cursor{};
  GetCursorPos(&cursor);
  if (options_.Contains(vmoFollowCursor)) target_ = {static_cast<int>(cursor.x), static_cast<int>(cursor.y)};
  const TColor before = targetColor_;
  const int width = ClientWidth(), height = ClientHeight(), zoom = zoom_, border = borderWidth_;
  // The view pairs a screen rectangle with its place in the bitmap: a screen x lands at zoom * (x
  // - Source.Left) + Destination.Left. With zoom 4, Source.Left 90 and Destination.Left 1, x = 100
  // lands at 41. The blanked area and the cursor image use the same mapping.
  const TMagnifierView view = MagnifierViewOf(target_, width, height, zoom, border);

  TBitmap bitmap;
  bitmap.SetSize(std::max(width, 1), std::max(height, 1));
  TCanvas* canvas = bitmap.Canvas();
  HDC dc = canvas->Handle();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect({0, 0, width, height});

  HDC screen = GetDC(nullptr);
  // When the borders take up the full width or height, no room is left for a picture and nothing
  // is copied.
  if (2 * border < width && 2 * border < height) {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, view.Destination.Left, view.Destination.Top, view.Destination.Width(), view.Destination.Height(),
               screen, view.Source.Left, view.Source.Top, view.Source.Width(), view.Source.Height(),
               options_.Contains(vmoInvertColors) ? NOTSRCCOPY : SRCCOPY);
  }
  const TPoint origin = ClientOrigin();
  // Under the magnifier itself the screen shows the magnifier's own picture, so no colour is
  // reported; a pixel that cannot be read ends the same way.
  if (Bounds(origin.X, origin.Y, width, height).Contains(target_)) {
    targetColor_ = NoColor;
  } else {
    const COLORREF pixel = GetPixel(screen, target_.X, target_.Y);
    targetColor_ = pixel == CLR_INVALID ? NoColor : TColor(static_cast<int32_t>(pixel));
  }
  ReleaseDC(nullptr, screen);

  // The magnifier's own place on the screen shows as blank.
  canvas->FillRect(Bounds(zoom * (border + origin.X - view.Source.Left) + view.Destination.Left,
                          zoom * (border + origin.Y - view.Source.Top) + view.Destination.Top,
                          zoom * (width - 2 * border), zoom * (height - 2 * border)));
  // The overlays follow the blanking, which would wipe them out, and the indicators also follow
  // the sampling, because their text is built from targetColor_.
  if (options_.Contains(vmoDrawCursor)) DrawCursorImage(dc, view);
  DrawIndicators(canvas, width, height);
  DrawCrossHairs(canvas, width, height);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(borderColor_);
  // One-pixel frames nested inward build up the border; the clear brush keeps each from filling
  // the picture.
  for (int d = 0; d < border; ++d) canvas->Rectangle(d, d, width - d, height - d);

  BitBlt(Canvas()->Handle(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
  // Raised last, so a handler finds the new picture already drawn.
  if (targetColor_ != before && OnTargetColorChange) OnTargetColorChange(this);
}

void TVelmarCustomDesktopMagnifier::DrawCursorImage(HDC dc, const TMagnifierView& view) {
  POINT cursor{};
  GetCursorPos(&cursor);
  HCURSOR shown = nullptr;
  HWND under = WindowFromPoint(cursor);
  const DWORD thread = under ? GetWindowThreadProcessId(under, nullptr) : 0;
  // GetCursor sees only the cursor of the calling thread's input queue. The queue of the thread
  // that owns the window under the pointer is joined for that one call and left at once; if
  // joining fails, this thread's cursor is used.
  if (thread && thread != GetCurrentThreadId() && AttachThreadInput(GetCurrentThreadId(), thread, TRUE)) {
    shown = GetCursor();
    AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
  } else {
    shown = GetCursor();
  }
  ICONINFO info{};
  if (!shown || !GetIconInfo(shown, &info)) return;
  const int zoom = zoom_;
  // The hot spot, not the image's corner, sits at the cursor position, so it is subtracted before
  // scaling: cursor 100, hot spot 4, Source.Left 90, zoom 4 and Destination.Left 1 give 4 * 6 + 1
  // = 25.
  DrawIconEx(dc, zoom * (cursor.x - static_cast<int>(info.xHotspot) - view.Source.Left) + view.Destination.Left,
             zoom * (cursor.y - static_cast<int>(info.yHotspot) - view.Source.Top) + view.Destination.Top, shown,
             zoom * GetSystemMetrics(SM_CXCURSOR), zoom * GetSystemMetrics(SM_CYCURSOR), 0, nullptr, DI_NORMAL);
  // GetIconInfo creates these bitmaps for the caller, so each paint would leak them otherwise. A
  // monochrome cursor has no colour bitmap.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
}

void TVelmarCustomDesktopMagnifier::DrawIndicators(TCanvas* canvas, int width, int height) {
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(borderColor_);
  canvas->Brush()->SetStyle(bsClear);
  const int b = borderWidth_;
  for (int corner = 0; corner < 4; ++corner) {
    const std::wstring text = GetIndicatorText(corner);
    if (text.empty()) continue;
    const TSize size = canvas->TextExtent(text);
    // Right-hand texts are placed from their measured width: width 87, text 30 and border 1 give x
    // = 87 - 30 - 1 - 1 = 55.
    const int x = corner % 2 == 0 ? b + 1 : width - size.cx - b - 1;
    const int y = corner < 2 ? b : height - size.cy - b;
    canvas->TextOut(x, y, text);
  }
}

void TVelmarCustomDesktopMagnifier::DrawCrossHairs(TCanvas* canvas, int w, int h) {
  canvas->Pen()->SetColor(borderColor_);
  const int cx = w / 2, cy = h / 2, b = borderWidth_, z = zoom_;
  auto line = [canvas](int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  // LineTo leaves out its end point. In an 87-pixel square with border 1 and zoom 4 the centre is
  // 43: the open cross stops at 38 and 48, leaving 9 pixels free, and the small cross needs its +
  // 1 to cover exactly those, 39 to 47.
  switch (crossHairs_) {
    case vmcOpenCross:
      line(cx, b, cx, cy - z);
      line(cx, h - b - 1, cx, cy + z);
      line(b, cy, cx - z, cy);
      line(w - b - 1, cy, cx + z, cy);
      break;
    case vmcContinuousCross:
      line(cx, b, cx, h - b);
      line(b, cy, w - b, cy);
      break;
    case vmcSmallCross:
      line(cx, cy - z, cx, cy + z + 1);
      line(cx - z, cy, cx + z + 1, cy);
      break;
    case vmcNone:
      break;
  }
}

// TVelmarDesktopMagnifierForm

TVelmarDesktopMagnifierForm::TVelmarDesktopMagnifierForm(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsNone);
  SetBorderIcons({});
  SetFormStyle(fsStayOnTop);
  SetBounds(0, 0, 87, 87);
  magnifier_ = TVelmarCustomDesktopMagnifier::Create(this);
  magnifier_->SetParent(this);
  magnifier_->SetAlign(alClient);
}

void TVelmarDesktopMagnifierForm::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  if (SystemHasDropShadows()) params.WindowClass.style |= CS_DROPSHADOW;
}

void TVelmarDesktopMagnifierForm::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    // Reports the background as erased; the magnifier fills the client area, and erasing first
    // would flicker.
    message.Result = 1;
    return;
  }
  inherited::WndProc(message);
}

void TVelmarDesktopMagnifierForm::PlaceNear(TPoint anchor, TPoint cursor, bool first) {
  const TRect now = BoundsRect();
  const TPoint place = PlaceMagnifierNear(now, anchor, cursor, first, Screen.WorkAreaRect());
  // The form keeps its size, and an unchanged place causes no move.
  if (place.X != now.Left || place.Y != now.Top) SetBounds(place.X, place.Y, now.Width(), now.Height());
}

void TVelmarDesktopMagnifierForm::ShowWithoutActivating() {
  HandleNeeded();
  // The flag is set directly and the window shown with SWP_NOACTIVATE, so the focus stays in the
  // window being worked in. The handle has to exist first.
  visible_ = true;
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TVelmarDesktopMagnifierForm::HideWithoutActivating() {
  visible_ = false;
  // A form whose window was not created needs only the flag; asking for Handle here would create
  // one just to hide it.
  if (HandleAllocated()) {
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  }
}

TVelmarDesktopMagnifierForm* GetDesktopMagnifierForm() {
  if (!sharedForm) {
    sharedForm = TVelmarDesktopMagnifierForm::Create(nullptr);
    // Registered along with the creation of the form. It has no owner and callers must not free
    // it, since sharedForm would keep pointing to it.
    std::atexit(&FreeSharedForm);
  }
  return sharedForm;
}
