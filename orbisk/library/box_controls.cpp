/*
 * Gives box controls an off-screen bitmap to paint in, along with image loading, colour conversion
 * and cursor handling. Callers use the control's client coordinates; the buffer subtracts its
 * area's top-left corner and hands the work to the pixel routines, which write straight into the
 * bitmap's memory. GDI drawing through Canvas reaches the same pixels, so the drawing methods
 * flush GDI before touching them. CopyTo comes last and puts the result on the screen.
 */
#include "orbisk/library/box_controls.h"

#include <algorithm>

#include "orbisk/library/color_utils.h"
#include "vcl/forms.h"

// A TColor has red in its low byte and a bitmap pixel has blue there: clRed, 0x0000FF, becomes
// 0xFF0000.
uint32_t DisplayToPixel(TColor color) { return SwapRedBlue(static_cast<uint32_t>(ColorToRGB(color))) & 0xFFFFFF; }

// Rectangles that do not meet give an inverted result, not an empty one at zero: spans 0 to 10 and
// 20 to 30 give Left 20 and Right 10. Callers have to test for that.
TRect IntersectRects(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

TColor ParentBackground(const TControl* control) {
  return control->Parent() ? control->Parent()->Color() : clBtnFace;
}

TVelmarPixelImage LoadPixelImage(const wchar_t* resourceName) {
  TVelmarPixelImage image;
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), resourceName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!bitmap) return image;
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  BITMAPINFO request{};
  request.bmiHeader.biSize = sizeof request.bmiHeader;
  request.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks GetDIBits for rows from the top down, the order in which At indexes
  // them.
  request.bmiHeader.biHeight = -info.bmHeight;
  request.bmiHeader.biPlanes = 1;
  request.bmiHeader.biBitCount = 32;
  request.bmiHeader.biCompression = BI_RGB;
  image.Pixels.resize(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  HDC dc = GetDC(nullptr);
  const int rows = GetDIBits(dc, bitmap, 0, info.bmHeight, image.Pixels.data(), &request, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  DeleteObject(bitmap);
  // A partial read counts as a failure; Width and Height are still 0 here, so the caller gets a
  // consistently empty image.
  if (rows != info.bmHeight) {
    image.Pixels.clear();
    return image;
  }
  // The fourth byte carries no colour; clearing it lets pixels be compared as whole numbers in
  // DrawTransparent.
  for (uint32_t& p : image.Pixels) p &= 0xFFFFFF;
  image.Width = info.bmWidth;
  image.Height = info.bmHeight;
  return image;
}

// TVelmarPaintBuffer

TVelmarPaintBuffer::TVelmarPaintBuffer(const TRect& area) : area_(area) {
  // An empty area still gets a 1 by 1 bitmap, while area_ keeps the real size for clipping.
  bitmap_.SetSize(std::max(area.Width(), 1), std::max(area.Height(), 1));
}

TRect TVelmarPaintBuffer::Local(const TRect& r) const {
  return {r.Left - area_.Left, r.Top - area_.Top, r.Right - area_.Left, r.Bottom - area_.Top};
}

// Neither checks bounds nor flushes: the caller makes sure the point is inside the area and that
// GDI has finished.
uint32_t& TVelmarPaintBuffer::At(int x, int y) {
  return *PixelAt(Buffer(), Pitch(), x - area_.Left, y - area_.Top);
}

void TVelmarPaintBuffer::Fill(const TRect& rect, const TVelmarColorFilter* filter, int opacity, uint32_t pixel) {
  Flush();
  // The area's origin goes along so that the checker pattern and the filter follow control
  // coordinates; a partial repaint then joins up with what is already on the screen.
  FillBox(Buffer(), Pitch(), Local(rect), Local(area_), area_.Left, area_.Top, filter, opacity, pixel);
}

void TVelmarPaintBuffer::Frame(const TRect& rect, TColor background, TColor frameColor, TVelmarBoxControlLook look) {
  Flush();
  DrawBoxFrame(Buffer(), Pitch(), Local(rect), background, frameColor, look, Local(area_));
}

void TVelmarPaintBuffer::Blend(int x, int y, int weight, TColor color) {
  Flush();
  BlendPixel(Buffer(), Pitch(), x - area_.Left, y - area_.Top, Local(area_), weight, color);
}

void TVelmarPaintBuffer::VerticalLine(int x, int y1, int y2, uint32_t pixel) {
  Flush();
  DrawVerticalLine(Buffer(), Pitch(), x - area_.Left, y1 - area_.Top, y2 - area_.Top, Local(area_), pixel);
}

void TVelmarPaintBuffer::HorizontalLine(int x1, int x2, int y, uint32_t pixel) {
  Flush();
  DrawHorizontalLine(Buffer(), Pitch(), x1 - area_.Left, x2 - area_.Left, y - area_.Top, Local(area_), pixel);
}

void TVelmarPaintBuffer::DrawTransparent(const TVelmarPixelImage& image, int left, int top) {
  // Needed because the top-left pixel is read below; an empty image has none.
  if (image.Empty()) return;
  Flush();
  const uint32_t transparent = image.At(0, 0);
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      const uint32_t p = image.At(x, y);
      if (p != transparent && Inside(left + x, top + y)) At(left + x, top + y) = p;
    }
  }
}

void TVelmarPaintBuffer::DrawAnd(const TVelmarPixelImage& image, int left, int top) {
  Flush();
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      if (Inside(left + x, top + y)) At(left + x, top + y) &= image.At(x, y);
    }
  }
}

void TVelmarPaintBuffer::DrawOrInverted(const TVelmarPixelImage& image, int left, int top) {
  Flush();
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      // Black inverts to 0xFFFFFF and turns the target white, white inverts to 0 and leaves it
      // alone; the mask keeps the top byte unchanged.
      if (Inside(left + x, top + y)) At(left + x, top + y) |= ~image.At(x, y) & 0xFFFFFF;
    }
  }
}

TCanvas* TVelmarPaintBuffer::Canvas() {
  TCanvas* canvas = bitmap_.Canvas();
  if (!canvasMoved_) {
    // With an area starting at (100, 40) the origin becomes (-100, -40), so client point (100, 40)
    // lands on the bitmap's first pixel.
    SetViewportOrgEx(canvas->Handle(), -area_.Left, -area_.Top, nullptr);
    canvasMoved_ = true;
  }
  return canvas;
}

// GDI may batch its calls; until the batch has run, direct access to the pixels could read old
// content or be painted over later.
void TVelmarPaintBuffer::Flush() { GdiFlush(); }

void TVelmarPaintBuffer::CopyTo(TCanvas* target) {
  // The bitmap stays selected into its own canvas's context, whose
  // coordinates are the control's.
  HDC source = Canvas()->Handle();
  Flush();
  BitBlt(target->Handle(), area_.Left, area_.Top, area_.Width(), area_.Height(), source, area_.Left, area_.Top,
         SRCCOPY);
}

namespace {

// Windows asks for a cursor when the mouse moves; this message makes the window choose again while
// the mouse rests.
void SendSetCursor(TWinControl* window) {
  if (window && window->HandleAllocated()) {
    SendMessageW(window->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window->Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }
}

}  // namespace

// TVelmarCustomBoxControl

void TVelmarCustomBoxControl::SetCursorNow(TCursor cursor) {
  if (cursor == Cursor()) return;
  SetCursor(cursor);
  SendSetCursor(Parent());
}

// TVelmarCustomBoxWinControl

TVelmarCustomBoxWinControl::TVelmarCustomBoxWinControl(TComponent* owner) : TVelmarBoxControlOf(owner) {
  SetTabStop(true);
}

void TVelmarCustomBoxWinControl::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {  // PaintRect covers the whole client
    message.Result = 1;
    return;
  }
  TVelmarBoxControlOf::WndProc(message);
}
