/*
 * Computes what the magnifier shows, the text of its indicators and the position of its window.
 * All of it is plain arithmetic on the arguments, with no stored state. Placement first moves off
 * the cursor, then flips sides at the work area's edges, then checks the cursor again.
 */
#include "orbisk/library/magnifier_geometry.h"

#include <cstdio>

namespace {

int PixelsAcross(int extent, int zoom, int borderWidth) {
  // Rounds up to the smallest odd count whose cells cover the extent inside the border. Extent
  // 100, zoom 8 and border 2 give 103 / 16 = 6, so 13 pixels; they take 104, and the view's offset
  // becomes -2.
  return ((extent + zoom - 2 * borderWidth - 1) / (2 * zoom)) * 2 + 1;
}

bool NearCursor(int left, int top, int width, int height, TPoint cursor) {
  return cursor.X + 10 >= left && cursor.Y + 10 >= top && left + width >= cursor.X - 10 &&
         top + height >= cursor.Y - 10;
}

void AvoidCursor(int& left, int& top, int width, int height, TPoint anchor, TPoint cursor) {
  if (!NearCursor(left, top, width, height, cursor)) return;
  // The window goes to the side of the anchor away from the cursor; a cursor level with the anchor
  // sends it left or up.
  left = cursor.X < anchor.X ? anchor.X + 16 : anchor.X - width - 16;
  top = cursor.Y < anchor.Y ? anchor.Y + 16 : anchor.Y - height - 16;
}

}  // namespace

TMagnifierView MagnifierViewOf(TPoint target, int clientWidth, int clientHeight, int zoom, int borderWidth) {
  const int cols = PixelsAcross(clientWidth, zoom, borderWidth);
  const int rows = PixelsAcross(clientHeight, zoom, borderWidth);
  TMagnifierView view;
  view.Source = {target.X - cols / 2, target.Y - rows / 2, target.X - cols / 2 + cols, target.Y - rows / 2 + rows};
  const int offsetX = (clientWidth - zoom * cols) / 2, offsetY = (clientHeight - zoom * rows) / 2;
  view.Destination = {offsetX, offsetY, offsetX + zoom * cols, offsetY + zoom * rows};
  return view;
}

std::wstring MagnifierIndicatorText(TVelmarDesktopMagnifierIndicator indicator, const std::wstring& caption,
                                    TPoint target, TColor targetColor, int zoom) {
  wchar_t buffer[32];
  switch (indicator) {
    case vmiCaption:
      return caption;
    case vmiCursorPos:
      return std::to_wstring(target.X) + L" / " + std::to_wstring(target.Y);
    case vmiHexCode: {
      if (targetColor == NoColor) return {};
      const unsigned v = static_cast<unsigned>(targetColor.Value);
      // The low byte of a TColor is red, so the bytes are printed from low to high: 0xFF8000
      // becomes "0080FF".
      std::swprintf(buffer, 32, L"%02X%02X%02X", v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF);
      return buffer;
    }
    case vmiZoom:
      return std::to_wstring(zoom) + L"x";
    case vmiNone:
      break;
  }
  return {};
}

TPoint PlaceMagnifierNear(const TRect& window, TPoint anchor, TPoint cursor, bool first, const TRect& workArea) {
  int left = window.Left, top = window.Top;
  const int width = window.Width(), height = window.Height();
  if (first) {
    left = anchor.X + 16;
    top = anchor.Y + 16;
  }
  AvoidCursor(left, top, width, height, anchor, cursor);
  if (left < workArea.Left + 8) {
    left = anchor.X + 16;
  } else if (left + width > workArea.Right - 8) {
    left = anchor.X - width - 16;
  }
  if (top < workArea.Top + 8) {
    top = anchor.Y + 16;
  } else if (top + height > workArea.Bottom - 8) {
    top = anchor.Y - height - 16;
  }
  // The flips above may have brought the window back over the cursor, so this check has the last
  // word.
  AvoidCursor(left, top, width, height, anchor, cursor);
  return {left, top};
}
