/*
 * Draws lines, fills, blended pixels and box frames straight into 32-bit pixel memory. Coordinates
 * are relative to the buffer, and each routine limits itself to the clip rectangle before writing,
 * so the clip itself must lie within the buffer. Rectangles exclude their right and bottom edges,
 * whereas line ends are included. DrawBoxFrame is built from the line and blend routines.
 */
#include "orbisk/library/box_painting.h"

#include <algorithm>

#include "orbisk/library/color_utils.h"

namespace {

bool Inside(const TRect& clip, int x, int y) {
  return x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
}

uint32_t ToPixel(TColor color) { return SwapRedBlue(static_cast<uint32_t>(ColorToRGB(color))) & 0xFFFFFF; }

int Channel(uint32_t pixel, int index) { return static_cast<int>(pixel >> (8 * index) & 0xFF); }

}  // namespace

void BlendPixel(uint8_t* buffer, int pitch, int x, int y, const TRect& clip, int weight, TColor color) {
  if (!Inside(clip, x, y)) return;
  uint32_t* p = PixelAt(buffer, pitch, x, y);
  const uint32_t target = ToPixel(color);
  uint32_t result = *p & 0xFF000000u;
  for (int i = 0; i < 3; ++i) {
    const int current = Channel(*p, i);
    // Weight runs from 0, no change, to 256, the full target colour. From 200 toward 100 at weight
    // 96 the step is -9600 / 256, cut to -37, giving 163.
    const int moved = current + (Channel(target, i) - current) * weight / 256;
    result |= static_cast<uint32_t>(moved & 0xFF) << (8 * i);
  }
  *p = result;
}

void DrawHorizontalLine(uint8_t* buffer, int pitch, int x1, int x2, int y, const TRect& clip, uint32_t pixel) {
  if (y < clip.Top || y >= clip.Bottom) return;
  // The ends may come in either order. A line wholly outside the clip leaves from greater than to,
  // and the loop does not run.
  const int from = std::max(std::min(x1, x2), clip.Left);
  const int to = std::min(std::max(x1, x2), clip.Right - 1);
  for (int x = from; x <= to; ++x) *PixelAt(buffer, pitch, x, y) = pixel;
}

void DrawVerticalLine(uint8_t* buffer, int pitch, int x, int y1, int y2, const TRect& clip, uint32_t pixel) {
  if (x < clip.Left || x >= clip.Right) return;
  const int from = std::max(std::min(y1, y2), clip.Top);
  const int to = std::min(std::max(y1, y2), clip.Bottom - 1);
  for (int y = from; y <= to; ++y) *PixelAt(buffer, pitch, x, y) = pixel;
}

void FillBox(uint8_t* buffer, int pitch, const TRect& rect, const TRect& clip, int originX, int originY,
             const TVelmarColorFilter* filter, int opacity, uint32_t pixel) {
  const int left = std::max(rect.Left, clip.Left), right = std::min(rect.Right, clip.Right);
  const int top = std::max(rect.Top, clip.Top), bottom = std::min(rect.Bottom, clip.Bottom);
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) {
    uint32_t* p = PixelAt(buffer, pitch, left, y);
    const int py = originY + y;
    for (int x = left; x < right; ++x, ++p) {
      const int px = originX + x;
      uint32_t value = pixel;
      if (opacity < 256) {
        // Bit 3 changes every 8 pixels, which makes a checkerboard of 8 by 8 cells: (0, 0) and (8,
        // 8) are white, (8, 0) is grey 191.
        const int k = ((px >> 3) & 1) == ((py >> 3) & 1) ? 255 : 191;
        value = 0;
        for (int i = 0; i < 3; ++i) {
          // Mixes the colour over the checker: a black channel at opacity 128 gives 128 on a white
          // cell and 96 on a grey one.
          value |= static_cast<uint32_t>((k + (Channel(pixel, i) - k) * opacity / 256) & 0xFF) << (8 * i);
        }
      }
      // The filter comes last and so works on the mixed colour, at control coordinates.
      if (filter) filter->Apply(value, px, py);
      *p = value;
    }
  }
}

void DrawBoxFrame(uint8_t* buffer, int pitch, const TRect& frame, TColor background, TColor frameColor,
                  TVelmarBoxControlLook look, const TRect& clip) {
  const int l = frame.Left, t = frame.Top, r = frame.Right, b = frame.Bottom;
  uint32_t topLeft, bottomRight;
  switch (look) {
    case vclLowered:
      topLeft = ToPixel(clSystemColor | COLOR_BTNSHADOW);
      bottomRight = ToPixel(clSystemColor | COLOR_BTNHIGHLIGHT);
      break;
    case vclRaised:
      topLeft = ToPixel(clSystemColor | COLOR_BTNHIGHLIGHT);
      bottomRight = ToPixel(clSystemColor | COLOR_BTNSHADOW);
      break;
    default:
      topLeft = bottomRight = ToPixel(frameColor);
      break;
  }
  DrawHorizontalLine(buffer, pitch, l, r - 1, t, clip, topLeft);
  // The horizontal lines own the corner pixels, so the sides stay between them: a frame 10 high
  // from 0 has sides on rows 1 to 8.
  DrawVerticalLine(buffer, pitch, l, t + 1, b - 2, clip, topLeft);
  DrawVerticalLine(buffer, pitch, r - 1, t + 1, b - 2, clip, bottomRight);
  DrawHorizontalLine(buffer, pitch, l, r - 1, b - 1, clip, bottomRight);
  if (look != vclRoundedRect) return;
  struct Corner {
    int x, y, dx, dy;  // the corner pixel and the direction into the frame
  } corners[] = {{l, t, 1, 1}, {r - 1, t, -1, 1}, {l, b - 1, 1, -1}, {r - 1, b - 1, -1, -1}};
  for (const Corner& c : corners) {
    // Blending reads the pixels already there, so the lines, and the fill under the inner pixel,
    // must be drawn first. With a black frame on a background of 240, the corner becomes 210 and
    // its two neighbours on the frame 90; the pixel diagonally inside moves three eighths toward
    // the frame colour.
    BlendPixel(buffer, pitch, c.x, c.y, clip, 224, background);
    BlendPixel(buffer, pitch, c.x + c.dx, c.y, clip, 96, background);
    BlendPixel(buffer, pitch, c.x, c.y + c.dy, clip, 96, background);
    BlendPixel(buffer, pitch, c.x + c.dx, c.y + c.dy, clip, 96, frameColor);
  }
}
